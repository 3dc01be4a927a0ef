// vod-demo-service: a loopback stand-in for the video service, its media host,
// hosted backend and OAuth provider. Prints "PORT <n>" once it accepts connections.
#include "Service.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s --config FILE [--port N] [--media DIR]\n"
                 "  --port 0 (the default) picks a free port\n",
                 program);
    // Status 2 marks a bad command line; failures after parsing return 1.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int port = 0;
    std::string configFile;
    std::string mediaDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so a last argument without one is refused before its name is
        // read, and the ++i below stays inside argv. With "--port 8080 --config", argc is 4 and i
        // = 3 ends here.
        if (i + 1 >= argc)
            return usage(argv[0]);
        if (arg == "--port")
            port = std::atoi(argv[++i]);
        else if (arg == "--config")
            configFile = argv[++i];
        else if (arg == "--media")
            mediaDir = argv[++i];
        else
            return usage(argv[0]);
    }
    // --config is required, while mediaDir may stay empty.
    if (configFile.empty() || port < 0 || port > 65535)
        return usage(argv[0]);

    Config config;
    std::string error;
    if (!loadConfig(configFile, config, error)) {
        std::fprintf(stderr, "vod-demo-service: %s\n", error.c_str());
        return 1;
    }

    Service service(config, mediaDir);
    if (!service.bind(port)) {
        std::fprintf(stderr, "vod-demo-service: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Routes are added once the bind has succeeded and before listen() starts serving.
    addControlRoutes(service);
    addMediaRoutes(service);
    addHostedRoutes(service);
    addOAuthRoutes(service);
    addAccountRoutes(service);
    addListRoutes(service);
    addCommentRoutes(service);
    addLinkRoutes(service);
    addVersionRoutes(service);
    addPushRoutes(service);
    addContentRoutes(service);

    // With --port 0 the number must come from service.port(), not from port. std::endl flushes it,
    // so a reader on a pipe gets the line before listen() is entered.
    std::cout << "PORT " << service.port() << std::endl;
    service.listen();
    return 0;
}
