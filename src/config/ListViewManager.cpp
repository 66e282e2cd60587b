/*
 * Supplies the column layouts of the three settings lists and the text that each record type shows
 * per column. Image rows split the stored path at its last '/' into name, extension and folder.
 */
#include "config/ListViewManager.h"

#include "platform/Conversions.h"

// A width of 0 marks the column that stretches to the remaining width.
CListLayout ImageListLayout() { return {{{"Name", 172, 20}, {"Type", 49, 20}, {"Location", 0, 20}}, false}; }

CListLayout ProverbListLayout() { return {{{"Proverb text", 0, 0}, {"Origin", 86, 0}}, false}; }

CListLayout EmailAcntListLayout() { return {{{"Title", 0, 0}, {"POP3 Server", 135, 0}, {"User ID", 98, 0}}, true}; }

namespace {

std::string FileNamePart(const std::string& path)
{
    // Example: "/pics/sun.jpg" has its last slash at index 5, giving "sun.jpg"; a path without '/'
    // is all name.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    // Example: "/pics/sun.jpg" gives "/pics", while "/sun.jpg" (slash at 0) keeps "/".
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string GetColumnText(const CImageRec& record, int column)
{
    const std::string name = FileNamePart(record.ImageFileName);
    const std::string ext = platform::ExtractFileExt(name);
    switch (column) {
    // Example: for "sun.jpg", ext is ".jpg", so column 0 drops its 4 characters to give "sun" and
    // column 1 gives "JPG".
    case 0: return name.substr(0, name.size() - ext.size());
    case 1: return ext.empty() ? "" : platform::UpperCase(ext.substr(1));
    case 2: return FolderPart(record.ImageFileName);
    default: return "";
    }
}

std::string GetColumnText(const CProverbRec& record, int column)
{
    switch (column) {
    case 0: return record.Text;
    case 1: return record.Origin;
    default: return "";
    }
}

std::string GetColumnText(const CEmailAcntRec& record, int column)
{
    switch (column) {
    case 0: return record.Title;
    case 1: return record.POP3Server;
    case 2: return record.UserID;
    default: return "";
    }
}
