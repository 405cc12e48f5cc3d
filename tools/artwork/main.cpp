// kvindo-artwork: draws the desktop program's embedded pictures and writes
// its help page.
#include "tools/artwork/ArtworkTool.h"

int main(int argc, char** argv)
{
    return kvindo::artwork::runArtworkTool(argc, argv);
}
