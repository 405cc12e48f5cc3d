/*
 * Helpers that run the program in process for the tests. They construct a CliApp on string streams
 * standing in for standard output and error, plus standard input when one is given, and return the
 * exit status with the captured text. jsonLines reads that output back as one JSON object per
 * line.
 */
#include "CliRun.h"

#include "DrawnScan.h"
#include "cli/CliApp.h"
#include "io/ImageFile.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <sstream>

namespace kvindo::test {

namespace {

// Each run builds a new CliApp, so no state carries over from one run to the next. Input is set
// only when a stream is passed.
Outcome runApp(const std::vector<std::string>& args, bool progressBar, std::istream* in)
{
    std::ostringstream out;
    std::ostringstream err;
    cli::CliApp app(out, err);
    app.setProgressBar(progressBar);
    if (in != nullptr)
        app.setInput(*in);
    Outcome run;
    // Output and error are read only after run returns, so they hold everything the run wrote.
    run.status = app.run(args);
    run.out = out.str();
    run.err = err.str();
    return run;
}

} // namespace

Outcome runKvindo(const std::vector<std::string>& args, bool progressBar)
{
    return runApp(args, progressBar, nullptr);
}

Outcome runKvindoWithInput(const std::vector<std::string>& args, const std::string& input)
{
    std::istringstream in(input);
    // in lives on this frame, which outlasts runApp, so the app never reads a destroyed stream.
    return runApp(args, false, &in);
}

std::vector<QJsonObject> jsonLines(const std::string& text)
{
    std::vector<QJsonObject> objects;
    std::istringstream lines(text);
    // A line that does not parse fails the check but still adds the empty object from
    // doc.object(), so size checks count it.
    for (std::string line; std::getline(lines, line);) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        objects.push_back(doc.object());
    }
    return objects;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::filesystem::path writeScan(const TempDir& dir, const std::string& name, double dpi, double tilt)
{
    const std::filesystem::path file = dir.file(name);
    // Parent folders are made first, so names such as "one/scan.bmp" can be written.
    std::filesystem::create_directories(file.parent_path());
    saveImage(::kvindo::test::drawNoteScan(dpi, tilt).image, file);
    return file;
}

} // namespace kvindo::test
