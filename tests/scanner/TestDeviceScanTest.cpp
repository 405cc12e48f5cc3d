// Scans through SANE's test device, which makes pictures and can be told to
// fail in many ways.
#include "VirtualScanners.h"

#include <chrono>
#include <future>
#include <thread>

namespace kvindo::scanner {
namespace {

// Every pixel of the image has the colour.
bool allPixels(const Image& image, Colour colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

class TestDeviceScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        KVINDO_REQUIRE_DEVICE("test:0");
        reopen();
    }

    // A fresh device scanning 10 x 8 mm at 100 dpi: 39 x 31 pixels.
    void reopen()
    {
        m_device.reset();
        m_device = std::make_unique<ScannerDevice>("test:0");
        set({{"tl-x", "0"}, {"tl-y", "0"}, {"br-x", "10"}, {"br-y", "8"}, {"resolution", "100"}});
    }

    void set(const std::vector<std::pair<std::string, std::string>>& options)
    {
        for (const auto& [name, value] : options)
            m_device->setOption(name, value);
    }

    ScanResult scanWith(const std::vector<std::pair<std::string, std::string>>& options)
    {
        reopen();
        set(options);
        return m_device->scan();
    }

    std::unique_ptr<ScannerDevice> m_device;
};

TEST_F(TestDeviceScan, EveryModeAndDepthGivesTheRightImage)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> options;
        bool gray;
        Colour colour;
    };
    const std::vector<Case> cases = {
        {{{"mode", "Gray"}, {"depth", "8"}, {"test-picture", "Solid black"}}, true, Black},
        {{{"mode", "Gray"}, {"depth", "8"}, {"test-picture", "Solid white"}}, true, White},
        {{{"mode", "Gray"}, {"depth", "1"}, {"test-picture", "Solid black"}}, true, Black},
        {{{"mode", "Gray"}, {"depth", "1"}, {"test-picture", "Solid white"}}, true, White},
        {{{"mode", "Gray"}, {"depth", "16"}, {"test-picture", "Solid white"}}, true, White},
        {{{"mode", "Color"}, {"depth", "8"}, {"test-picture", "Solid white"}}, false, White},
        {{{"mode", "Color"}, {"depth", "16"}, {"test-picture", "Solid white"}}, false, White},
        {{{"mode", "Color"}, {"depth", "1"}, {"test-picture", "Solid black"}}, false, Black},
        {{{"mode", "Color"}, {"three-pass", "true"}, {"test-picture", "Solid white"}}, false, White},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& [name, value] : c.options)
            trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);
        const ScanResult result = scanWith(c.options);
        ASSERT_EQ(result.outcome, ScanOutcome::Scanned) << result.error;
        EXPECT_EQ(result.image.width(), 39);
        EXPECT_EQ(result.image.height(), 31);
        EXPECT_EQ(result.image.isGray(), c.gray);
        EXPECT_EQ(result.image.format(), c.gray ? PixelFormat::Indexed8 : PixelFormat::Rgb24);
        EXPECT_TRUE(allPixels(result.image, c.colour));
    }
}

TEST_F(TestDeviceScan, AColourPictureIsTheSameHoweverItsFramesCome)
{
    const ScanResult reference = scanWith({{"mode", "Color"}, {"test-picture", "Color pattern"}});
    ASSERT_EQ(reference.outcome, ScanOutcome::Scanned) << reference.error;
    ASSERT_FALSE(allPixels(reference.image, reference.image.pixel(0, 0)));

    const std::vector<std::vector<std::pair<std::string, std::string>>> variants = {
        {{"three-pass", "true"}},
        {{"three-pass", "true"}, {"three-pass-order", "BGR"}},
        {{"three-pass", "true"}, {"three-pass-order", "GRB"}},
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.back().first + "=" + variant.back().second);
        std::vector<std::pair<std::string, std::string>> options = {{"mode", "Color"}, {"test-picture", "Color pattern"}};
        options.insert(options.end(), variant.begin(), variant.end());
        const ScanResult result = scanWith(options);
        ASSERT_EQ(result.outcome, ScanOutcome::Scanned) << result.error;
        EXPECT_TRUE(result.image == reference.image);
    }
}

TEST_F(TestDeviceScan, AHandScanEndsWhereTheDataEnds)
{
    for (const char* mode : {"Gray", "Color"}) {
        SCOPED_TRACE(mode);
        // The hand scanner has a width of its own.
        const ScanResult result = scanWith({{"mode", mode}, {"hand-scanner", "true"}, {"test-picture", "Solid white"}});
        ASSERT_EQ(result.outcome, ScanOutcome::Scanned) << result.error;
        EXPECT_GT(result.image.width(), 0);
        EXPECT_GT(result.image.height(), 0);
        EXPECT_EQ(result.image.isGray(), std::string(mode) == "Gray");
        EXPECT_TRUE(allPixels(result.image, White));
    }
}

// Off by default: when a read fails at once, the closing sane_cancel stops the
// test backend's reader thread (asynchronous thread cancellation) while it may
// still be inside malloc, and a later scan of the process then waits for the
// allocator's lock for ever (seen in about 2 of 5 runs). Our code passes every
// case when it does not hang; the pnm device's status switches cover the same
// path reliably. Run with --gtest_also_run_disabled_tests.
TEST_F(TestDeviceScan, DISABLED_ReadFailuresEndTheScanWithTheirReason)
{
    struct Case {
        const char* readStatus;
        ScanOutcome outcome;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"SANE_STATUS_IO_ERROR", ScanOutcome::Failed, "test:0: Error during device I/O"},
        {"SANE_STATUS_JAMMED", ScanOutcome::Failed, "test:0: Document feeder jammed"},
        {"SANE_STATUS_NO_DOCS", ScanOutcome::Failed, "test:0: Document feeder out of documents"},
        {"SANE_STATUS_COVER_OPEN", ScanOutcome::Failed, "test:0: Scanner cover is open"},
        {"SANE_STATUS_DEVICE_BUSY", ScanOutcome::Failed, "test:0: Device busy"},
        {"SANE_STATUS_NO_MEM", ScanOutcome::Failed, "test:0: Out of memory"},
        {"SANE_STATUS_ACCESS_DENIED", ScanOutcome::Failed, "test:0: Access to resource has been denied"},
        {"SANE_STATUS_INVAL", ScanOutcome::Failed, "test:0: Invalid argument"},
        {"SANE_STATUS_UNSUPPORTED", ScanOutcome::Failed, "test:0: Operation not supported"},
        // Data that ends at once leaves the frame short.
        {"SANE_STATUS_EOF", ScanOutcome::Failed, "test:0: incomplete frame: 0 of 1209 bytes"},
        {"SANE_STATUS_CANCELLED", ScanOutcome::Cancelled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readStatus);
        const ScanResult result = scanWith({{"read-return-value", c.readStatus}});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.image.empty());
    }
}

TEST_F(TestDeviceScan, CancelFromAnotherThreadEndsASlowScanQuickly)
{
    // A page at 300 dpi, one byte per read, a fifth of a second each: far
    // longer than the test waits.
    set({{"br-x", "200"}, {"br-y", "200"}, {"resolution", "300"}, {"read-limit", "true"}, {"read-limit-size", "1"},
         {"read-delay", "true"}, {"read-delay-duration", "200000"}});
    std::promise<void> started;
    bool signalled = false;
    auto scan = std::async(std::launch::async, [&] {
        return m_device->scan([&](std::uint64_t, std::uint64_t) {
            if (!signalled) {
                signalled = true;
                started.set_value();
            }
        });
    });
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto cancelledAt = std::chrono::steady_clock::now();
    m_device->cancel();
    ASSERT_EQ(scan.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the scan did not stop";
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::seconds(1));
    const ScanResult result = scan.get();
    EXPECT_EQ(result.outcome, ScanOutcome::Cancelled);
    EXPECT_TRUE(result.image.empty());

    // The next scan is not cancelled by the old request.
    reopen();
    EXPECT_EQ(m_device->scan().outcome, ScanOutcome::Scanned);
}

TEST_F(TestDeviceScan, ACancelJustBeforeTheScanStopsThatScanAndNoOther)
{
    // A Cancel pressed while the scanning thread is still getting to its
    // scan must not be lost.
    m_device->cancel();
    EXPECT_EQ(m_device->scan().outcome, ScanOutcome::Cancelled);
    EXPECT_EQ(m_device->scan().outcome, ScanOutcome::Scanned);
}

} // namespace
} // namespace kvindo::scanner
