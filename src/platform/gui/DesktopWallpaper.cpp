#include "platform/gui/DesktopWallpaper.h"

#include "platform/Conversions.h"
#include "platform/SessionBus.h"
#include "platform/gui/DesktopIconBackend.h"
#include "platform/gui/PcmanfmDesktop.h"
#include "platform/gui/ProcessRunner.h"
#include "platform/gui/ScreenImage.h"
#include "platform/gui/WaylandSession.h"
#include "platform/gui/X11RootWallpaper.h"
#include "platform/gui/XfceDesktop.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

struct TCommand {
    std::string program;
    std::vector<std::string> arguments;
    // A command that older versions of a desktop do not know; its failure does
    // not decide the verdict.
    bool optional = false;
};

using TCommands = std::vector<TCommand>;

// The desktops' tools answer at once; one that hangs must not hold up a change.
constexpr int kCommandTimeoutMs = 5000;

bool RunCommand(const std::string& program, const std::vector<std::string>& arguments, std::string& output)
{
    return ProcessRunner().Run(program, arguments, output, kCommandTimeoutMs);
}

// Runs the commands in order and stops at the first required one that fails.
bool RunCommands(const TCommands& commands)
{
    std::string output;
    for (const TCommand& command : commands) {
        if (!RunCommand(command.program, command.arguments, output) && !command.optional) return false;
    }
    return !commands.empty();
}

// ---- which desktop ----

struct TDesktopName {
    const char* name;
    EDesktop desktop;
};

const TDesktopName kDesktopNames[] = {
    {"GNOME", EDesktop::Gnome},       {"Unity", EDesktop::Gnome}, {"X-Cinnamon", EDesktop::Cinnamon},
    {"Cinnamon", EDesktop::Cinnamon}, {"MATE", EDesktop::Mate},   {"XFCE", EDesktop::Xfce},
    {"KDE", EDesktop::Kde},           {"LXQt", EDesktop::Lxqt},   {"LXDE", EDesktop::Lxde},
};

EDesktop DesktopNamed(const std::string& name)
{
    for (const TDesktopName& entry : kDesktopNames) {
        if (SameText(name, entry.name)) return entry.desktop;
    }
    return EDesktop::Unknown;
}

// A session started without $XDG_CURRENT_DESKTOP (a plain startx, an old
// display manager) is known by the desktop program that draws on its display.
EDesktop DesktopRunningOnDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return EDesktop::Unknown;
    // Command lines alone first: the environments are read only where a desktop
    // program runs at all.
    if (DetectDesktop("", ListOwnProcesses()).kind == EDesktopKind::None) return EDesktop::Unknown;
    switch (DetectDesktop("", ListOwnProcesses(display)).kind) {
    case EDesktopKind::PcmanfmQt: return EDesktop::Lxqt;
    case EDesktopKind::Pcmanfm: return EDesktop::Lxde;
    case EDesktopKind::Xfdesktop: return EDesktop::Xfce;
    case EDesktopKind::None: break;
    }
    return EDesktop::Unknown;
}

// ---- GNOME, Unity, Cinnamon, MATE: gsettings ----

struct TGSettingsSchema {
    const char* schema;
    const char* pictureKey;
    bool pictureIsUri;
    // GNOME 42 and later show this picture with the dark style.
    const char* darkPictureKey;
};

TGSettingsSchema GSettingsSchemaOf(EDesktop desktop)
{
    switch (desktop) {
    case EDesktop::Cinnamon: return {"org.cinnamon.desktop.background", "picture-uri", true, nullptr};
    case EDesktop::Mate: return {"org.mate.background", "picture-filename", false, nullptr};
    default: return {"org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark"};
    }
}

// A string in the GVariant text form that gsettings parses.
std::string GVariantString(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

std::string FileUri(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded().toStdString();
}

const char* GSettingsPictureOptions(EWallpaperPlacement placement)
{
    switch (placement) {
    case EWallpaperPlacement::Tile: return "wallpaper";
    case EWallpaperPlacement::Stretch: return "stretched";
    case EWallpaperPlacement::Span: return "spanned";
    default: return "centered";
    }
}

TCommand GSettingsSet(const TGSettingsSchema& schema, const std::string& key, const std::string& value)
{
    return {"gsettings", {"set", schema.schema, key, GVariantString(value)}};
}

TCommands GSettingsSetCommands(EDesktop desktop, const std::string& file, EWallpaperPlacement placement)
{
    const TGSettingsSchema schema = GSettingsSchemaOf(desktop);
    const std::string picture = schema.pictureIsUri ? FileUri(file) : file;
    TCommands commands = {GSettingsSet(schema, "picture-options", GSettingsPictureOptions(placement)),
                          GSettingsSet(schema, schema.pictureKey, picture)};
    if (schema.darkPictureKey) {
        commands.push_back(GSettingsSet(schema, schema.darkPictureKey, picture));
        commands.back().optional = true;
    }
    return commands;
}

// MATE's picture options know no "none": an empty file name leaves its colours.
TCommands GSettingsClearCommands(EDesktop desktop)
{
    const TGSettingsSchema schema = GSettingsSchemaOf(desktop);
    if (desktop == EDesktop::Mate) return {GSettingsSet(schema, schema.pictureKey, "")};
    return {GSettingsSet(schema, "picture-options", "none")};
}

// ---- Xfce: xfconf-query ----

const char* const kXfceChannel = "xfce4-desktop";

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts(1);
    for (const char c : path) {
        if (c == '/') parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// "/backdrop/screen<s>/monitor<m>/workspace<w>/last-image".
bool IsLastImageProperty(const std::string& property)
{
    const std::vector<std::string> parts = SplitPath(property);
    return parts.size() == 6 && parts[0].empty() && parts[1] == "backdrop" && StartsWith(parts[2], "screen") &&
           StartsWith(parts[3], "monitor") && StartsWith(parts[4], "workspace") && parts[5] == "last-image";
}

// The property folders of every workspace on every monitor that has a picture
// property ("/backdrop/screen0/monitorHDMI-1/workspace0").
std::vector<std::string> XfceWorkspaceFolders()
{
    std::string listing;
    if (!RunCommand("xfconf-query", {"-c", kXfceChannel, "-l"}, listing)) return {};
    std::vector<std::string> folders;
    std::string line;
    for (size_t start = 0; start < listing.size();) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos) end = listing.size();
        line = Trim(listing.substr(start, end - start));
        if (IsLastImageProperty(line)) folders.push_back(line.substr(0, line.rfind('/')));
        start = end + 1;
    }
    return folders;
}

TCommand XfconfSetImageStyle(const std::string& folder, int style)
{
    return {"xfconf-query", {"-c", kXfceChannel, "-p", folder + "/image-style", "-n", "-t", "int", "-s",
                             std::to_string(style)}};
}

// Xfce's image styles: 0 none, 1 centred, 2 tiled, 3 stretched, 6 spanning screens.
int XfceImageStyle(EWallpaperPlacement placement)
{
    switch (placement) {
    case EWallpaperPlacement::Tile: return 2;
    case EWallpaperPlacement::Stretch: return 3;
    case EWallpaperPlacement::Span: return 6;
    default: return 1;
    }
}

TCommands XfceSetCommands(const std::string& file, EWallpaperPlacement placement)
{
    TCommands commands;
    for (const std::string& folder : XfceWorkspaceFolders()) {
        commands.push_back({"xfconf-query", {"-c", kXfceChannel, "-p", folder + "/last-image", "-s", file}});
        commands.push_back(XfconfSetImageStyle(folder, XfceImageStyle(placement)));
    }
    return commands;
}

TCommands XfceClearCommands()
{
    TCommands commands;
    for (const std::string& folder : XfceWorkspaceFolders()) commands.push_back(XfconfSetImageStyle(folder, 0));
    return commands;
}

// ---- KDE Plasma: a script for plasmashell ----

// A JavaScript string literal of the text.
std::string JsString(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string literal = "\"";
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            literal += "\\u00";
            literal += kHex[byte >> 4];
            literal += kHex[byte & 0xF];
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

// The image plug-in's fill modes: 0 stretched, 3 tiled, 6 centred. Plasma
// places a picture on each monitor and has no mode across them: Span is centred.
int PlasmaFillMode(EWallpaperPlacement placement)
{
    switch (placement) {
    case EWallpaperPlacement::Tile: return 3;
    case EWallpaperPlacement::Stretch: return 0;
    default: return 6;
    }
}

TCommand PlasmaScript(const std::string& body)
{
    const std::string script = "var desktopList = desktops();\n"
                               "for (var i = 0; i < desktopList.length; i++) {\n"
                               "    var d = desktopList[i];\n" +
                               body + "}\n";
    // --print-reply waits for the answer, so a refused script fails the command.
    return {"dbus-send",
            {"--session", "--print-reply", "--dest=org.kde.plasmashell", "/PlasmaShell",
             "org.kde.PlasmaShell.evaluateScript", "string:" + script}};
}

TCommands PlasmaSetCommands(const std::string& file, EWallpaperPlacement placement)
{
    return {PlasmaScript("    d.wallpaperPlugin = \"org.kde.image\";\n"
                         "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
                         "    d.writeConfig(\"Image\", " +
                         JsString(FileUri(file)) +
                         ");\n"
                         "    d.writeConfig(\"FillMode\", " +
                         std::to_string(PlasmaFillMode(placement)) + ");\n")};
}

TCommands PlasmaClearCommands() { return {PlasmaScript("    d.wallpaperPlugin = \"org.kde.color\";\n")}; }

// ---- LXQt, LXDE: pcmanfm-qt, pcmanfm ----

const char* PcmanfmProgram(EDesktop desktop) { return desktop == EDesktop::Lxqt ? "pcmanfm-qt" : "pcmanfm"; }

// pcmanfm's "screen" mode spans all monitors; pcmanfm-qt has no such mode, but
// draws one desktop over all monitors and centres the picture on it.
const char* PcmanfmMode(EDesktop desktop, EWallpaperPlacement placement)
{
    switch (placement) {
    case EWallpaperPlacement::Tile: return "tile";
    case EWallpaperPlacement::Stretch: return "stretch";
    case EWallpaperPlacement::Span: return desktop == EDesktop::Lxde ? "screen" : "center";
    default: return "center";
    }
}

// What the programs' own commands leave out: pcmanfm's reaches the first
// monitor only, pcmanfm-qt's does not keep the mode for the desktop's next start.
void KeepPcmanfmWallpaper(EDesktop desktop, const std::string& mode, const std::string& file)
{
    if (desktop != EDesktop::Lxqt && desktop != EDesktop::Lxde) return;
    const std::unique_ptr<CPcmanfmDesktop> running =
        CPcmanfmDesktop::Running(desktop == EDesktop::Lxqt ? PcmanfmFlavour::Qt() : PcmanfmFlavour::Gtk());
    if (running) running->KeepWallpaper(mode, file);
}

// ---- commands by desktop ----

TCommands SetCommands(EDesktop desktop, const std::string& file, EWallpaperPlacement placement)
{
    switch (desktop) {
    case EDesktop::Gnome:
    case EDesktop::Cinnamon:
    case EDesktop::Mate: return GSettingsSetCommands(desktop, file, placement);
    case EDesktop::Xfce: return XfceSetCommands(file, placement);
    case EDesktop::Kde: return PlasmaSetCommands(file, placement);
    case EDesktop::Lxqt:
    case EDesktop::Lxde:
        return {{PcmanfmProgram(desktop), {"--set-wallpaper", file, "--wallpaper-mode", PcmanfmMode(desktop, placement)}}};
    case EDesktop::Unknown: break;
    }
    return {};
}

TCommands ClearCommands(EDesktop desktop)
{
    switch (desktop) {
    case EDesktop::Gnome:
    case EDesktop::Cinnamon:
    case EDesktop::Mate: return GSettingsClearCommands(desktop);
    case EDesktop::Xfce: return XfceClearCommands();
    case EDesktop::Kde: return PlasmaClearCommands();
    case EDesktop::Lxqt:
    case EDesktop::Lxde: return {{PcmanfmProgram(desktop), {"--wallpaper-mode", kPcmanfmNoWallpaperMode}}};
    case EDesktop::Unknown: break;
    }
    return {};
}

// Every desktop but LXDE is reached over the session bus; one that the
// environment does not name is not the running desktop's, and its tools would
// launch a bus of their own.
bool CanReach(EDesktop desktop)
{
    if (desktop == EDesktop::Unknown) return false;
    return desktop == EDesktop::Lxde || HasSessionBus();
}

// A desktop program that no longer takes its settings is started again first.
void ReadyToTakeSettings(EDesktop desktop)
{
    if (desktop == EDesktop::Xfce) RestartXfdesktopOffTheBus();
}

// ---- the fresh copy the desktop is given ----

// A file "<folder>/<stem><ext>" and its copies "<folder>/<stem>-<n><ext>".
struct TCopyNames {
    std::string folder;
    std::string stem;
    std::string ext;

    std::string Copy(uint64_t number) const { return folder + "/" + stem + "-" + std::to_string(number) + ext; }
};

TCopyNames CopyNamesOf(const std::string& file)
{
    const QFileInfo info(QString::fromStdString(file));
    const std::string name = info.fileName().toStdString();
    const size_t dot = name.rfind('.');
    const bool hasExt = dot != std::string::npos && dot > 0;
    return {info.absolutePath().toStdString(), hasExt ? name.substr(0, dot) : name,
            hasExt ? name.substr(dot) : std::string()};
}

// n of a name "<stem>-<n><ext>", or 0 for any other name.
uint64_t CopyNumber(const std::string& name, const TCopyNames& names)
{
    constexpr size_t kMaxDigits = 18;
    const std::string prefix = names.stem + "-";
    if (name.size() <= prefix.size() + names.ext.size()) return 0;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    if (name.compare(name.size() - names.ext.size(), names.ext.size(), names.ext) != 0) return 0;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - names.ext.size());
    if (digits.size() > kMaxDigits) return 0;
    uint64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + uint64_t(c - '0');
    }
    return number;
}

// The copies in the folder, and the highest number among them.
std::vector<std::string> ExistingCopies(const TCopyNames& names, uint64_t& highest)
{
    std::vector<std::string> copies;
    highest = 0;
    DIR* folder = ::opendir(names.folder.c_str());
    if (!folder) return copies;
    while (const dirent* entry = ::readdir(folder)) {
        const uint64_t number = CopyNumber(entry->d_name, names);
        if (number == 0) continue;
        copies.push_back(names.folder + "/" + entry->d_name);
        if (number > highest) highest = number;
    }
    ::closedir(folder);
    return copies;
}

// Writes the desktop's picture into a new file of that name; false when the
// name is taken (never overwritten: another process may just have taken it) or
// the writing fails.
using TFreshWrite = std::function<bool(const QString& name)>;

// pcmanfm's "screen" mode scales the picture to the X screen and pcmanfm-qt
// centres it there, while the picture is made for the monitors.
bool PlacesOnTheXScreen(EDesktop desktop, EWallpaperPlacement placement)
{
    return (desktop == EDesktop::Lxde || desktop == EDesktop::Lxqt) && placement == EWallpaperPlacement::Span;
}

// The file as it is; for a desktop that places the picture on an X screen its
// monitors do not cover, the picture already placed there as the root window
// shows it, which such a desktop shows as it is. Null when the file cannot be
// read.
TFreshWrite FreshPicture(EDesktop desktop, EWallpaperPlacement placement, const std::string& file)
{
    const QString source = QString::fromStdString(file);
    if (!QFileInfo(source).isFile()) return nullptr;
    const TScreenLayout layout = PlacesOnTheXScreen(desktop, placement) ? DisplayLayout() : TScreenLayout();
    if (layout.monitors.empty() || layout.DesktopIsWholeScreen())
        return [source](const QString& name) { return QFile::copy(source, name); };
    const QImage screen = ComposeScreenImage(LoadBmpFile(file), layout, placement);
    if (screen.isNull()) return nullptr;
    return [screen](const QString& name) {
        QFile target(name);
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
        if (screen.save(&target, "BMP")) return true;
        target.remove();
        return false;
    };
}

// Writes the picture to the first free name after the highest copy.
bool MakeFreshCopy(const TFreshWrite& write, const TCopyNames& names, uint64_t highest, std::string& copy)
{
    constexpr int kTries = 8;
    if (!write) return false;
    for (uint64_t number = highest + 1; number <= highest + kTries; ++number) {
        copy = names.Copy(number);
        if (write(QString::fromStdString(copy))) return true;
    }
    return false;
}

// The X root window's wallpaper where anyone sees it: not in a Wayland session.
std::unique_ptr<CX11RootWallpaper> SeenRootWallpaper()
{
    return InWaylandSession() ? nullptr : CX11RootWallpaper::Connect();
}

} // namespace

EDesktop CurrentDesktop()
{
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string list = value ? value : "";
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const EDesktop desktop = DesktopNamed(list.substr(start, end - start));
        if (desktop != EDesktop::Unknown) return desktop;
        start = end + 1;
    }
    return DesktopRunningOnDisplay();
}

bool SetDesktopSettingWallpaper(const std::string& bmpFile, EWallpaperPlacement placement)
{
    const EDesktop desktop = CurrentDesktop();
    if (!CanReach(desktop)) return false;
    const TCopyNames names = CopyNamesOf(bmpFile);
    uint64_t highest = 0;
    const std::vector<std::string> olderCopies = ExistingCopies(names, highest);
    std::string copy;
    if (!MakeFreshCopy(FreshPicture(desktop, placement, bmpFile), names, highest, copy)) return false;
    ReadyToTakeSettings(desktop);
    const bool accepted = RunCommands(SetCommands(desktop, copy, placement));
    if (accepted) {
        KeepPcmanfmWallpaper(desktop, PcmanfmMode(desktop, placement), copy);
        for (const std::string& older : olderCopies) std::remove(older.c_str());
    } else {
        std::remove(copy.c_str());
    }
    return accepted;
}

bool ClearDesktopSettingWallpaper()
{
    const EDesktop desktop = CurrentDesktop();
    if (!CanReach(desktop)) return false;
    ReadyToTakeSettings(desktop);
    if (!RunCommands(ClearCommands(desktop))) return false;
    KeepPcmanfmWallpaper(desktop, kPcmanfmNoWallpaperMode, std::string());
    return true;
}

bool SetDesktopWallpaper(const std::string& bmpFile, EWallpaperPlacement placement)
{
    if (SetDesktopSettingWallpaper(bmpFile, placement)) return true;
    const std::unique_ptr<CX11RootWallpaper> root = SeenRootWallpaper();
    return root && root->SetPictureFile(bmpFile, placement);
}

bool ClearDesktopWallpaper()
{
    if (ClearDesktopSettingWallpaper()) return true;
    const std::unique_ptr<CX11RootWallpaper> root = SeenRootWallpaper();
    return root && root->Clear();
}

} // namespace platform
