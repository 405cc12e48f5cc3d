#pragma once

// Driving the main window's commands from a test as a person would, waiting
// for their results.
#include "app/FolderFilePanel.h"
#include "app/MoneyForm.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace kvindo::app::test {

// Shows the file in the list and waits until the list has selected it.
inline void selectFile(TMoneyForm& form, const std::filesystem::path& file)
{
    const QString path = QString::fromStdString(file.string());
    form.GroupBox1->showFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto selected = form.GroupBox1->selectedFile();
        return selected && selected->path == path;
    }));
}

// Runs the file command on the selected file and waits until its result is
// shown.
inline void runFileCommand(TMoneyForm& form)
{
    QSignalSpy finished(&form, &TMoneyForm::analysisFinished);
    form.GradBtn2Click();
    ASSERT_TRUE(form.analysing());
    ASSERT_TRUE(finished.wait(60000));
}

// Runs the batch command over the folder and waits until its pages are
// shown.
inline void runBatchCommand(TMoneyForm& form, const std::filesystem::path& folder)
{
    form.GroupBox1->showFolder(QString::fromStdString(folder.string()));
    QSignalSpy finished(&form, &TMoneyForm::batchFinished);
    form.GradBtn3Click();
    ASSERT_TRUE(form.batchRunning());
    ASSERT_TRUE(finished.wait(120000));
}

} // namespace kvindo::app::test
