// Reading and setting device options, on SANE's virtual devices.
#include "VirtualScanners.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

namespace kvindo::scanner {
namespace {

TEST(ScannerList, ListsTheVirtualDevices)
{
    // Skips rather than fails when SANE_CONFIG_DIR is unset or SANE does not list the device.
    KVINDO_REQUIRE_DEVICE("test:0");
    const std::vector<DeviceInfo> devices = listScanners();
    // Other scanners on the machine may be listed too, so test:0 is found by name rather than by
    // position.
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

    // choosePreferredResolution both returns the value and sets it on the device; the option then
    // reads back as the text "300", and settings() reports it as current.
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
    // The device's choice must agree with the pure preferredResolution applied to the same offered
    // list, whatever pnm:0's list holds.
    EXPECT_EQ(chosen, preferredResolution(*settings.resolution));
    EXPECT_EQ(device.settings().resolution->current, chosen);
}

TEST(ScannerOptions, SetsOptionsOfEveryTypeFromText)
{
    KVINDO_REQUIRE_DEVICE("test:0");
    ScannerDevice device("test:0");
    // Values are given as text for each kind of option, and boolean spellings such as "yes" and
    // "OFF" read back as "true" and "false".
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
    // One device serves all rows in turn, so each row sees the options that earlier rows set.
    for (const auto& [name, value, readBack] : cases) {
        SCOPED_TRACE(std::string(name) + "=" + value);
        device.setOption(name, value);
        EXPECT_EQ(device.option(name), readBack);
    }
    // Setting a mode can make other options active.
    device.setOption("three-pass", "true");
    // three-pass is accepted here because the loop left mode at Color; the refusal test below sees
    // it inactive on a fresh device still in Gray.
    EXPECT_EQ(device.option("three-pass"), "true");
}

TEST(ScannerOptions, RefusesUnknownOptionsAndBadValuesClearly)
{
    KVINDO_REQUIRE_DEVICE("test:0");
    ScannerDevice device("test:0");
    // Each expected text is only the start of the message after the device-name prefix, so longer
    // tails such as allowed ranges need not be spelled out.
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
            // rfind with position 0 can only match at the very start, so this is a prefix test: it
            // yields 0 exactly when the message begins with the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(std::string("test:0: ") + error, 0), 0u) << e.what();
        }
    }
    // Reading an unknown option throws as well, and the refused mode "Purple" left the mode at its
    // Gray default.
    EXPECT_THROW((void)device.option("colour-depth"), ScannerError);
    EXPECT_EQ(device.option("mode"), "Gray");
}

TEST(ScannerOptions, AnUnknownOptionIsRefusedWithTheNamesThatCanBeSet)
{
    KVINDO_REQUIRE_DEVICE("pnm:0");
    ScannerDevice device("pnm:0");
    try {
        // The error lists the names that can be set, so a misspelt name like file-name can be
        // compared with filename.
        device.setOption("file-name", "a.ppm");
        ADD_FAILURE() << "accepted";
    } catch (const ScannerError& e) {
        // Group titles and read-only options are left out.
        EXPECT_EQ(std::string(e.what()).rfind("pnm:0: no option \"file-name\" (the device's options: filename, "
                                              "resolution, brightness, contrast, grayify, three-pass, hand-scanner, "
                                              "default-enhancements, custom-gamma, status, ", 0), 0u) << e.what();
    }
}

TEST(FindMode, FindsTheDevicesNameForGrayOrColour)
{
    using Modes = std::vector<std::string>;
    const struct {
        Modes modes;
        ColourMode wanted;
        std::optional<std::string> found;
    } cases[] = {
        {{"Lineart", "Gray", "Color"}, ColourMode::Gray, "Gray"},
        {{"Lineart", "Gray", "Color"}, ColourMode::Color, "Color"},
        {{"lineart", "gray", "color"}, ColourMode::Color, "color"},
        // SANE's own name wins over another that says the same.
        {{"16bit Gray", "Gray"}, ColourMode::Gray, "Gray"},
        // Backends' own names; colour line art and halftone are one bit.
        {{"Color Lineart", "Color Halftone", "24bit Color"}, ColourMode::Color, "24bit Color"},
        {{"Binary", "Grayscale"}, ColourMode::Gray, "Grayscale"},
        {{"Black & White", "True Grey"}, ColourMode::Gray, "True Grey"},
        {{"Colour"}, ColourMode::Color, "Colour"},
        {{"Lineart", "Color"}, ColourMode::Gray, std::nullopt},
        {{"Halftone Gray"}, ColourMode::Gray, std::nullopt},
        {{}, ColourMode::Color, std::nullopt},
    };
    // The table expects case-insensitive matching, an exact SANE name preferred over a synonym,
    // and nullopt when the only modes offered for the wanted colour are one-bit ones such as line
    // art, halftone or binary.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.modes) + (c.wanted == ColourMode::Gray ? " gray" : " colour"));
        EXPECT_EQ(findMode(c.modes, c.wanted), c.found);
    }
}

TEST(ScannerOptions, ModeAndResolutionAreSetOrRefusedWithWhatIsOffered)
{
    KVINDO_REQUIRE_DEVICE("test:0");
    KVINDO_REQUIRE_DEVICE("pnm:0");
    {
        ScannerDevice device("test:0");
        EXPECT_EQ(device.chooseMode(ColourMode::Color), "Color");
        EXPECT_EQ(device.option("mode"), "Color");
        device.setResolution(150);
        EXPECT_EQ(device.option("resolution"), "150");
        // 5000 is beyond the 1 to 1200 range, so setResolution throws without changing the option.
        EXPECT_THROW(device.setResolution(5000), ScannerError);
        EXPECT_EQ(device.option("resolution"), "150");
    }
    ScannerDevice pnm("pnm:0");
    // 240 is one of pnm:0's listed values, while 250 below falls between two of them and is
    // refused.
    pnm.setResolution(240);
    EXPECT_EQ(pnm.option("resolution"), "240");
    // Each call is paired with its full expected message. A range is reported by its bounds, a
    // list with every value, and a device without a mode option is named as such.
    const std::pair<std::function<void()>, std::string> refused[] = {
        {[] { ScannerDevice("test:0").setResolution(5000); }, "test:0: 5000 dpi is not offered (1 to 1200 dpi)"},
        {[&] { pnm.setResolution(250); },
         "pnm:0: 250 dpi is not offered (75, 90, 100, 120, 135, 150, 165, 180, 195, 200, 210, 225, 240, 255, 270, "
         "285, 300 dpi)"},
        {[&] { pnm.chooseMode(ColourMode::Gray); }, "pnm:0: the device has no scan mode setting"},
    };
    for (const auto& [call, error] : refused) {
        SCOPED_TRACE(error);
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (const ScannerError& e) {
            // Unlike the prefix checks above, these messages must match in full.
            EXPECT_EQ(std::string(e.what()), error);
        }
    }
}

} // namespace
} // namespace kvindo::scanner
