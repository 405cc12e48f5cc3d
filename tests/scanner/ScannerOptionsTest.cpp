// Reading and setting device options, on SANE's virtual devices.
#include "VirtualScanners.h"

#include <algorithm>
#include <array>

namespace kvindo::scanner {
namespace {

TEST(ScannerList, ListsTheVirtualDevices)
{
    KVINDO_REQUIRE_DEVICE("test:0");
    const std::vector<DeviceInfo> devices = listScanners();
    const auto test = std::find_if(devices.begin(), devices.end(), [](const DeviceInfo& d) { return d.name == "test:0"; });
    ASSERT_NE(test, devices.end());
    EXPECT_FALSE(test->vendor.empty());
    EXPECT_FALSE(test->model.empty());
    EXPECT_FALSE(test->type.empty());
}

TEST(ScannerOptions, ReadsResolutionModeAndSource)
{
    KVINDO_REQUIRE_DEVICE("test:0");
    ScannerDevice device("test:0");
    const ScannerSettings settings = device.settings();
    ASSERT_TRUE(settings.resolution);
    EXPECT_TRUE(settings.resolution->isRange());
    EXPECT_EQ(settings.resolution->min, 1);
    EXPECT_EQ(settings.resolution->max, 1200);
    EXPECT_EQ(settings.modes, (std::vector<std::string>{"Gray", "Color"}));
    EXPECT_EQ(settings.mode, "Gray");
    EXPECT_EQ(settings.sources, (std::vector<std::string>{"Flatbed", "Automatic Document Feeder"}));
    EXPECT_EQ(settings.source, "Flatbed");

    EXPECT_EQ(device.choosePreferredResolution(), 300);
    EXPECT_EQ(device.option("resolution"), "300");
    EXPECT_EQ(device.settings().resolution->current, 300);
}

TEST(ScannerOptions, AListOfResolutionsAndASingleSource)
{
    KVINDO_REQUIRE_DEVICE("pnm:0");
    ScannerDevice device("pnm:0");
    const ScannerSettings settings = device.settings();
    ASSERT_TRUE(settings.resolution);
    EXPECT_FALSE(settings.resolution->isRange());
    EXPECT_TRUE(settings.sources.empty());
    const double chosen = device.choosePreferredResolution();
    EXPECT_EQ(chosen, preferredResolution(*settings.resolution));
    EXPECT_EQ(device.settings().resolution->current, chosen);
}

TEST(ScannerOptions, SetsOptionsOfEveryTypeFromText)
{
    KVINDO_REQUIRE_DEVICE("test:0");
    ScannerDevice device("test:0");
    const std::vector<std::array<const char*, 3>> cases = {
        // option, value given, value read back
        {"mode", "Color", "Color"},
        {"hand-scanner", "yes", "true"},
        {"hand-scanner", "OFF", "false"},
        {"ppl-loss", "7", "7"},
        {"br-x", "12.5", "13"}, // the device rounds to its 1 mm steps
        {"enable-test-options", "true", "true"},
        {"fixed", "-12.25", "-12.25"},
        {"resolution", "150", "150"},
        {"source", "Automatic Document Feeder", "Automatic Document Feeder"},
    };
    for (const auto& [name, value, readBack] : cases) {
        SCOPED_TRACE(std::string(name) + "=" + value);
        device.setOption(name, value);
        EXPECT_EQ(device.option(name), readBack);
    }
    // Setting a mode can make other options active.
    device.setOption("three-pass", "true");
    EXPECT_EQ(device.option("three-pass"), "true");
}

TEST(ScannerOptions, RefusesUnknownOptionsAndBadValuesClearly)
{
    KVINDO_REQUIRE_DEVICE("test:0");
    ScannerDevice device("test:0");
    const std::vector<std::array<const char*, 3>> cases = {
        // option, value, start of the error after "test:0: "
        {"colour-depth", "8", "no option \"colour-depth\""},
        {"", "8", "no option \"\""},
        {"hand-scanner", "maybe", "option \"hand-scanner\": bad value \"maybe\" (expected true or false)"},
        {"ppl-loss", "many", "option \"ppl-loss\": bad value \"many\" (expected a number)"},
        {"ppl-loss", "2.5", "option \"ppl-loss\": bad value \"2.5\" (expected a whole number)"},
        {"ppl-loss", "500", "option \"ppl-loss\": bad value \"500\" (allowed: 0"},
        {"ppl-loss", "", "option \"ppl-loss\": bad value \"\" (expected a number)"},
        {"br-x", "1e9", "option \"br-x\": bad value \"1e9\" (out of range)"},
        {"mode", "Purple", "option \"mode\": bad value \"Purple\" (allowed: Gray, Color)"},
        {"depth", "12", "option \"depth\": bad value \"12\" (not one of the values"},
        {"gamma-table", "1", "option \"gamma-table\": bad value \"1\" (the option takes a list"},
        {"three-pass", "true", "option \"three-pass\" is not active now"},
    };
    for (const auto& [name, value, error] : cases) {
        SCOPED_TRACE(std::string(name) + "=" + value);
        try {
            device.setOption(name, value);
            ADD_FAILURE() << "accepted";
        } catch (const ScannerError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string("test:0: ") + error, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW((void)device.option("colour-depth"), ScannerError);
    EXPECT_EQ(device.option("mode"), "Gray");
}

} // namespace
} // namespace kvindo::scanner
