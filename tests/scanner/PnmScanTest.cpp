// Scans through SANE's pnm device, which reads a picture file.
#include "VirtualScanners.h"

#include "scanner/SaneSession.h"

#include <algorithm>

namespace kvindo::scanner {
namespace {

using kvindo::test::TempDir;

// 40 x 30 pixels whose every pixel differs from its neighbours and whose
// channels differ from each other, so swaps and shifts show.
Image colourPattern()
{
    // Red runs 3 to 237 and green 1 to 233 over 40 by 30 pixels, so neither wraps; only blue is
    // reduced modulo 256.
    Image image(PixelFormat::Rgb24, 40, 30);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, makeColour(x * 6 + 3, y * 8 + 1, (x * 7 + y * 13) % 256));
    return image;
}

Image grayPattern()
{
    Image image = Image::gray(40, 30);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, grayColour((x * 5 + y * 11) % 256));
    return image;
}

class PnmScan : public ::testing::Test {
protected:
    // The picture files are written before the device is opened, and each test starts with a
    // device with its switches off.
    void SetUp() override
    {
        KVINDO_REQUIRE_DEVICE("pnm:0");
        kvindo::test::writePnm(m_folder.file("colour.ppm"), colourPattern(), true);
        kvindo::test::writePnm(m_folder.file("gray.pgm"), grayPattern(), false);
        m_device = std::make_unique<ScannerDevice>("pnm:0");
    }

    // Declared before the device, the folder is destroyed after it, so the device is closed before
    // its files go.
    TempDir m_folder;
    std::unique_ptr<ScannerDevice> m_device;
};

TEST_F(PnmScan, ScansTheFilePixelForPixel)
{
    struct Case {
        const char* file;
        const char* switchOn; // a pnm option that changes how the frames come, or ""
        Image expected;
    };
    const std::vector<Case> cases = {
        {"colour.ppm", "", colourPattern()},
        {"gray.pgm", "", grayPattern()},
        {"colour.ppm", "three-pass", colourPattern()},  // red, green and blue frames
        {"gray.pgm", "hand-scanner", grayPattern()},    // length unknown until the end
        {"colour.ppm", "hand-scanner", colourPattern()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.switchOn);
        m_device.reset(); // the device opens once at a time; a fresh one has every switch off
        m_device = std::make_unique<ScannerDevice>("pnm:0");
        ScannerDevice& device = *m_device;
        device.setOption("filename", m_folder.file(c.file).string());
        if (*c.switchOn)
            device.setOption(c.switchOn, "true");
        const ScanResult result = device.scan();
        ASSERT_EQ(result.outcome, ScanOutcome::Scanned) << result.error;
        EXPECT_EQ(result.image.format(), c.expected.format());
        EXPECT_EQ(result.image.isGray(), c.expected.isGray());
        // Equality compares the whole image, pixels included, so a swapped channel or a shifted
        // line fails here.
        EXPECT_TRUE(result.image == c.expected);
    }
}

TEST_F(PnmScan, DeviceFailuresComeBackAsErrorsNamingDeviceAndReason)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"status-jammed", "pnm:0: Document feeder jammed"},
        {"status-nodocs", "pnm:0: Document feeder out of documents"},
        {"status-ioerror", "pnm:0: Error during device I/O"},
        {"status-coveropen", "pnm:0: Scanner cover is open"},
        {"status-accessdenied", "pnm:0: Access to resource has been denied"},
        {"status-nomem", "pnm:0: Out of memory"},
    };
    for (const auto& [option, error] : cases) {
        SCOPED_TRACE(option);
        m_device->setOption("filename", m_folder.file("colour.ppm").string());
        // The same device serves every case, so each status switch is turned off again before the
        // next one.
        m_device->setOption(option, "true");
        const ScanResult result = m_device->scan();
        EXPECT_EQ(result.outcome, ScanOutcome::Failed);
        EXPECT_EQ(result.error, error);
        EXPECT_TRUE(result.image.empty());
        m_device->setOption(option, "false");
    }
    // The device scans again once the switch is off.
    EXPECT_EQ(m_device->scan().outcome, ScanOutcome::Scanned);
}

TEST_F(PnmScan, AMissingFileIsAnError)
{
    m_device->setOption("filename", m_folder.file("none.ppm").string());
    const ScanResult result = m_device->scan();
    EXPECT_EQ(result.outcome, ScanOutcome::Failed);
    // Only the device prefix is fixed; the reason for a missing file is not checked.
    EXPECT_EQ(result.error.rfind("pnm:0: ", 0), 0u) << result.error;
}

TEST_F(PnmScan, ReportsProgressUpToTheWholeImage)
{
    m_device->setOption("filename", m_folder.file("colour.ppm").string());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    const ScanResult result = m_device->scan([&](std::uint64_t read, std::uint64_t expected) {
        calls.emplace_back(read, expected);
    });
    ASSERT_EQ(result.outcome, ScanOutcome::Scanned) << result.error;
    ASSERT_FALSE(calls.empty());
    // Pairs sort by the read count first, so the count must never go down between calls.
    EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
    // The last call reports all 40 * 30 * 3 = 3600 bytes of the 8-bit colour picture, read and
    // expected alike.
    EXPECT_EQ(calls.back(), std::make_pair(std::uint64_t{40 * 30 * 3}, std::uint64_t{40 * 30 * 3}));
}

TEST(SaneSession, InitialisesOnceAndEndsWithTheLastSession)
{
    const int before = SaneSession::liveSessions();
    {
        SaneSession first;
        // A copy counts as one more live session, not as the same one.
        SaneSession second = first;
        EXPECT_EQ(SaneSession::liveSessions(), before + 2);
        (void)listScanners(true); // a listing holds and drops its own session
        EXPECT_EQ(SaneSession::liveSessions(), before + 2);
    }
    EXPECT_EQ(SaneSession::liveSessions(), before);
}

TEST(ScannerDeviceOpen, AnUnknownDeviceIsAnErrorNamingIt)
{
    if (!std::getenv("SANE_CONFIG_DIR"))
        GTEST_SKIP() << "SANE_CONFIG_DIR not set";
    try {
        ScannerDevice device("pnm:7");
        FAIL() << "opened a device that does not exist";
    } catch (const ScannerError& e) {
        // The error must begin with the name of the device asked for.
        EXPECT_EQ(std::string(e.what()).rfind("pnm:7: ", 0), 0u) << e.what();
    }
}

} // namespace
} // namespace kvindo::scanner
