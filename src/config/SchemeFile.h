// The writes of a scheme's file that the settings window makes of its own
// accord (a switch of scheme, the window's save) rather than at the user's
// word (New, Save as).
#pragma once

#include <QFileInfo>
#include <QString>

#include <string>

// Whether such a write of set over file is left out, as it would change nothing
// or lose what the file holds: the file loads to the very records of set (a
// scheme the user did not change keeps its file byte for byte, with its names
// as they are written there), or it exists but does not load while set is empty
// (a damaged or half-written file the user may still repair).
template <class TSet>
bool KeepSchemeFile(const TSet& set, const std::string& file)
{
    if (!QFileInfo::exists(QString::fromStdString(file))) return false;
    TSet stored;
    if (!stored.LoadFromXMLFile(file)) return set.GetCount() == 0;
    return stored.SaveToXMLString() == set.SaveToXMLString();
}
