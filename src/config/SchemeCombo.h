// The scheme combo of the Images and Proverbs pages and the flows of its New,
// Save-as and Delete buttons. A scheme is a file in one folder, listed in the
// combo by its base name; names are compared with the entries exactly (letter
// case counts). Each page keeps its own texts and decides what a scheme's file
// holds.
#pragma once

#include <functional>
#include <string>

class AXMLSerializable;
class CPrjEnv;
class QComboBox;

// The texts of a page's scheme flows.
struct CSchemeTexts {
    std::string NewCaption;        // the name query of New
    std::string SaveAsCaption;     // the name query of Save as
    std::string OverwriteQuestion; // Save as onto an existing entry
    std::string DeleteQuestion;    // Delete of a scheme with items: this text + name + "\"?"
    bool NewRefusesNone = false;   // New refuses the name "(None)"
};

class CSchemeCombo {
public:
    // One of CPrjEnv's location getters; asked again at each use.
    using TLocation = std::string (CPrjEnv::*)() const;
    // Writes a scheme's file; false (once reported) stops the flow.
    using TSchemeWriter = std::function<bool(const std::string& name)>;

    // change is the page's change handler of the combo: bySender is true when
    // the user or a button chose the scheme, false for a refill.
    CSchemeCombo(QComboBox& combo, const CPrjEnv& env, TLocation folder, TLocation extension, CSchemeTexts texts,
                 std::function<void(bool bySender)> change);

    std::string Folder() const;
    std::string FileOf(const std::string& name) const;
    // The selected entry; empty when the combo has none.
    std::string CurrentName() const;
    // The index of the entry equal to name; -1 when there is none.
    int IndexOf(const std::string& name) const;

    // Writes the set as the named scheme's file, making the folder first as
    // every save does. False when the file was not written; the set's error
    // text then says why.
    bool Save(AXMLSerializable& set, const std::string& name) const;
    // Save, reporting a file that was not written in an error box with the reason.
    bool SaveOrReport(AXMLSerializable& set, const std::string& name) const;

    // Refills the combo from the folder and selects name: the entry of exactly
    // that name, else one differing only in letter case, else the first. Then
    // the change handler runs for a refill.
    void Fill(const std::string& name);

    // New: asks for a name, proposing "Scheme" + the entry count. An existing
    // name: an information box, and that entry is chosen. Otherwise emptyScheme
    // is written as the new scheme first: a file that cannot be written is
    // reported and nothing else changes. Then the shown scheme is chosen again
    // (so its list is saved) and the combo is refilled with the new scheme
    // selected. True when the new scheme's file was written; name then holds
    // its name.
    bool New(AXMLSerializable& emptyScheme, std::string& name);
    // Save as: asks for a name, proposing the selected one; an existing name
    // needs Yes to the overwrite question. writeList writes the list under the
    // name; only then is the combo refilled with it selected, which loads it
    // again, so a list that could not be written stays as it is.
    void SaveAs(const TSchemeWriter& writeList);
    // Delete: nothing when the combo is empty; with askFirst (the list has
    // items) the delete question needs Yes. The file goes, deleted runs with its
    // name, and the combo is refilled selecting the entry before it (the first
    // when it was the first), which loads that scheme without saving anything.
    void DeleteCurrent(bool askFirst, const std::function<void(const std::string&)>& deleted = nullptr);

private:
    // Asks until a usable name or Cancel; false on Cancel.
    bool AskName(const std::string& caption, bool noneAllowed, std::string& name) const;
    void SelectSilently(int index);

    QComboBox& m_combo;
    const CPrjEnv& m_env;
    TLocation m_folder;
    TLocation m_extension;
    CSchemeTexts m_texts;
    std::function<void(bool)> m_change;
};
