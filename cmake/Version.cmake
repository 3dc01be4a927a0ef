# The client's version and the build index the service knows it by: the one place
# both the main build and the fuzz build take them from.
set(VOD_VERSION 1.0.0)
set(VOD_BUILD_INDEX 89)
string(REGEX MATCH "^[0-9]+\\.[0-9]+" VOD_SHORT_VERSION "${VOD_VERSION}")
