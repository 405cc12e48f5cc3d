// A program that links the engine alone. It runs one analysis, so the
// engine's code is linked in, not dropped as unused.
#include "engine/AnalyzeNote.h"

int main()
{
    kvindo::Image image = kvindo::Image::scratch(64, 32);
    kvindo::AnalisysResult result{};
    kvindo::StatisticsList statistics;
    try {
        kvindo::AnalyzeNote(image, true, &statistics, result);
    } catch (const std::exception&) {
        // An odd image may fault; linking is what this program is for.
    }
    return 0;
}
