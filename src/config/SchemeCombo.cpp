/*
 * Manages a combo box that lists the scheme files of one folder; the folder and the file extension
 * come from CPrjEnv getters held as member pointers. A scheme's file is the folder, then the name,
 * then the extension. The combo reports every refill or switch to its owner through m_change, with
 * bySender telling a user's switch from a refill by code, and the owner then loads or saves the
 * list. New, SaveAs and DeleteCurrent ask for names or confirmations, write or remove files, and
 * finish with Fill, so the combo always matches the folder again.
 */
#include "config/SchemeCombo.h"

#include "config/ListHelpers.h"
#include "config/SettingsFrame.h"
#include "model/PrjEnv.h"
#include "model/XMLSerializable.h"
#include "platform/Conversions.h"

#include <QComboBox>
#include <QDir>
#include <QSignalBlocker>

#include <cstdio>
#include <utility>

namespace {

const char kNoneEntry[] = "(None)";
const char kSchemeNamePrompt[] = "Enter scheme name below:";
const char kInvalidSchemeName[] = "Invalid scheme name!\nPlease try again.";
const char kSchemeExists[] = "Scheme already exists!";

} // namespace

CSchemeCombo::CSchemeCombo(QComboBox& combo, const CPrjEnv& env, TLocation folder, TLocation extension,
                           CSchemeTexts texts, std::function<void(bool bySender)> change)
    : m_combo(combo), m_env(env), m_folder(folder), m_extension(extension), m_texts(std::move(texts)),
      m_change(std::move(change))
{
}

// Calls the stored CPrjEnv getter on m_env.
std::string CSchemeCombo::Folder() const { return (m_env.*m_folder)(); }

std::string CSchemeCombo::FileOf(const std::string& name) const { return Folder() + name + (m_env.*m_extension)(); }

std::string CSchemeCombo::CurrentName() const
{
    // An empty combo yields an empty name, which callers read as no scheme.
    return m_combo.count() == 0 ? std::string() : m_combo.currentText().toStdString();
}

int CSchemeCombo::IndexOf(const std::string& name) const
{
    // The match is exact and case-sensitive, unlike Fill's own case-insensitive look-up.
    return m_combo.findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

bool CSchemeCombo::Save(AXMLSerializable& set, const std::string& name) const
{
    // The folder is created first so saving also works when it does not exist yet. The result of
    // mkpath is not checked.
    QDir().mkpath(QString::fromStdString(Folder()));
    return set.SaveToXMLFile(FileOf(name));
}

bool CSchemeCombo::SaveOrReport(AXMLSerializable& set, const std::string& name) const
{
    if (Save(set, name)) return true;
    ShowErrorDlg(set.GetErrMsg());
    return false;
}

void CSchemeCombo::SelectSilently(int index)
{
    // Blocking signals keeps the owner's handler for user switches from running, and the caller
    // decides whether to call m_change.
    const QSignalBlocker blocker(m_combo);
    m_combo.setCurrentIndex(index);
}

// The refill's own look-up ignores letter case; where the folder holds the name
// in exactly the asked case (names differing only in case are different files
// here), that entry is the one shown.
void CSchemeCombo::Fill(const std::string& name)
{
    FillComboWithFileNames(m_combo, (m_env.*m_extension)(), Folder(), false, name, [this, name] {
        const int exact = IndexOf(name);
        if (exact >= 0) SelectSilently(exact);
        m_change(false);
    });
}

// A name is a file name in the scheme folder: a "/" would lead out of it.
bool CSchemeCombo::AskName(const std::string& caption, bool noneAllowed, std::string& name) const
{
    // The dialog starts with the given name as its text. It asks again after each unusable answer
    // until the user cancels.
    std::string answer = name;
    for (;;) {
        if (!platform::Dialogs().InputQuery(caption, kSchemeNamePrompt, answer)) return false;
        answer = platform::Trim(answer);
        const bool usable = !answer.empty() && (noneAllowed || answer != kNoneEntry)
                            && answer.find('/') == std::string::npos;
        if (usable) {
            name = answer;
            return true;
        }
        ShowErrorDlg(kInvalidSchemeName);
    }
}

// The new scheme is written before the shown one is saved and reloaded, so a
// name that cannot be a scheme's file leaves everything as it was.
bool CSchemeCombo::New(AXMLSerializable& emptyScheme, std::string& name)
{
    // Example: a combo holding 3 entries suggests "Scheme3".
    name = "Scheme" + std::to_string(m_combo.count());
    if (!AskName(m_texts.NewCaption, !m_texts.NewRefusesNone, name)) return false;
    const int existing = IndexOf(name);
    if (existing >= 0) {
        ShowMessageDlg(platform::EBeep::Default, platform::EMsgType::Information, kSchemeExists,
                       platform::EMsgButtons::Ok);
        SelectSilently(existing);
        // An existing name switches to that scheme as if the user had chosen it, and New reports
        // false.
        m_change(true);
        return false;
    }
    if (!SaveOrReport(emptyScheme, name)) return false;
    // The owner saves the list to the scheme it shows before Fill moves the combo to the new name.
    m_change(true);
    Fill(name);
    return true;
}

void CSchemeCombo::SaveAs(const TSchemeWriter& writeList)
{
    std::string name = CurrentName();
    if (!AskName(m_texts.SaveAsCaption, true, name)) return;
    // The overwrite question is asked only when the name already exists.
    if (IndexOf(name) >= 0
        && !ConfirmListQuestion({platform::EBeep::Question, platform::EMsgType::Warning, m_texts.OverwriteQuestion}))
        return;
    if (writeList(name)) Fill(name);
}

void CSchemeCombo::DeleteCurrent(bool askFirst, const std::function<void(const std::string&)>& deleted)
{
    if (m_combo.count() == 0) return;
    const std::string name = CurrentName();
    if (askFirst
        && !ConfirmListQuestion(
            {platform::EBeep::Question, platform::EMsgType::Warning, m_texts.DeleteQuestion + name + "\"?"}))
        return;
    const int index = m_combo.currentIndex();
    // The previous entry is shown next. Example: deleting index 2 moves to index 1, and deleting
    // index 0 refills with an empty name.
    const std::string nextName = index > 0 ? m_combo.itemText(index - 1).toStdString() : std::string();
    // The file is removed before the refill, so the refill no longer lists it. The result of
    // std::remove is not checked.
    std::remove(FileOf(name).c_str());
    if (deleted) deleted(name);
    Fill(nextName);
}
