# Sourced by the build scripts: new build trees use Ninja where it is
# installed (it keeps both cores busy across targets, where make waits for a
# library to link before compiling its users). A tree configured before keeps
# its generator; CMAKE_GENERATOR set by the caller wins.
if [[ -z "${CMAKE_GENERATOR:-}" ]] && command -v ninja > /dev/null; then
  export CMAKE_GENERATOR=Ninja
fi
