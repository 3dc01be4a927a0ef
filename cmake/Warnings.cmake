# Warnings for every target of the project; CI builds with VOD_WERROR=ON so a new
# warning fails it. Headers of Qt and the other packages come in as system headers
# and are not checked.
option(VOD_WERROR "Treat compiler warnings as errors (./test turns it on when CI=true)" OFF)
add_compile_options(-Wall -Wextra -Wpedantic
  -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor -Wcast-qual -Wcast-align)
if(VOD_WERROR)
  add_compile_options(-Werror)
endif()
