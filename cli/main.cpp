#include "cli/CliApp.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Numbers in the engine's texts (the tilt) follow the user's locale.
    std::setlocale(LC_ALL, "");
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return kvindo::cli::CliApp(std::cout, std::cerr).run(args);
}
