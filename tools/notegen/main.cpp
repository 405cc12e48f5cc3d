// kvindo-notegen: writes synthetic scans of rouble notes with a manifest.
#include "tools/notegen/CommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    return kvindo::notegen::runNoteGen(argc, argv, std::cout, std::cerr);
}
