#include "Service.h"

void addAccountRoutes(Service &service)
{
    const Catalogue &catalogue = service.catalogue();

    service.addSignedRoute("/account/login", [&catalogue](const ApiRequest &request) {
        const User *user = catalogue.userByName(request.param("username"));
        if (!user || user->password != request.param("password"))
            return protocol::refused("Wrong user name or password");
        return protocol::ok(catalogue.userProfile(*user));
    });
}
