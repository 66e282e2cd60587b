// Shared pieces of the screen-saver tests: a program folder with option files
// and pictures, the pictures' colours, and a wait that lets Qt's events run.
#pragma once

#include "model/DaltoOptions.h"
#include "model/ImageOptions.h"
#include "model/ImageSet.h"
#include "model/PrjEnv.h"

#include "../support/TestFolders.h"

#include <QCoreApplication>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace saver_test {

// Processes events until done() holds or the time runs out; the last answer of done().
inline bool ProcessEventsUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A program folder "<temp>/program/" holding config/, with the saver's program
// file as CPrjEnv sees it.
class CProgramFolder {
public:
    CProgramFolder()
    {
        ::mkdir(Path().c_str(), 0755);
        ::mkdir((Path() + "config").c_str(), 0755);
    }

    // Ends in "/".
    std::string Path() const { return m_folder.File("program/"); }
    std::string ProgramFile() const { return Path() + "DaltoScr"; }
    const test_support::TempFolder& Temp() const { return m_folder; }

    // A plain bitmap file of one colour at Path() + name.
    std::string WritePicture(const std::string& name, const QColor& colour, int width = 40, int height = 30) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = Path() + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    void WriteImageOptions(CImageOptions& options) const
    {
        ASSERT_TRUE(options.SaveToXMLFile(Path() + "config/ImgOpts.xml"));
    }
    void WriteScheme(const std::string& name, const std::vector<std::string>& pictures) const
    {
        CImageSet set;
        for (const std::string& picture : pictures) set.Add(CImageRec(picture));
        ASSERT_TRUE(set.SaveToXMLFile(Path() + "config/" + name + ".ims"));
    }
    void WriteProgramOptions(CDaltoOptions& options) const
    {
        ASSERT_TRUE(options.SaveToXMLFile(Path() + "config/DaltoOpts.xml"));
    }

private:
    test_support::TempFolder m_folder;
};

// Colours of the test pictures, by picture index.
inline QColor PictureColour(int index)
{
    static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    return colours[index % 6];
}

inline bool SameColour(QRgb pixel, const QColor& colour)
{
    return (pixel & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF);
}

} // namespace saver_test
