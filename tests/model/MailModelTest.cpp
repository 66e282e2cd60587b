// The mail accounts with their stored passwords, and the mail checker options.
#include "model/EmailAcntRec.h"
#include "model/EmailAcntSet.h"
#include "model/EmailChkOptions.h"
#include "model/SimpleEncryption.h"

#include "../support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using test_support::TempFolder;
using test_support::WriteBytes;

// Builds the stored form of a password with the same singleton and key the account record uses, so
// expected XML is built without writing encrypted text by hand.
std::string Encoded(const std::string& plain)
{
    std::string encoded;
    CSimpleEncryption::GetInstance().Encrypt(plain, CEmailAcntRec::kPasswordKey, encoded);
    return encoded;
}

// Wraps records in the set's root element with the Version attribute the loader accepts.
std::string AccountSet(const std::string& records)
{
    return "<EmailAcntSet Version=\"1\">" + records + "</EmailAcntSet>";
}

mode_t PermissionsOf(const fs::path& path)
{
    // Zero-initialised, so if stat fails (reported by the EXPECT_EQ) the function returns 0
    // instead of an unset mode.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // The mask keeps the permission bits plus setuid, setgid and sticky and drops the file-type
    // bits, so an owner-only file reads as exactly 0600.
    return info.st_mode & 07777;
}

} // namespace

TEST(EmailAcntRec, DefaultsAndTrimmingConstructor)
{
    const CEmailAcntRec fresh;
    EXPECT_EQ(fresh.Title, "");
    EXPECT_EQ(fresh.POP3Server, "");
    EXPECT_EQ(fresh.UserID, "");
    EXPECT_EQ(fresh.Password, "");
    EXPECT_EQ(fresh.Port, 110);
    EXPECT_TRUE(fresh.Enabled);

    // The constructor trims spaces, tabs and CR LF from title, server and user but stores the
    // password exactly as given, and takes port 0 without change.
    const CEmailAcntRec made(" \tHome\r\n", "  pop.example.org ", " me ", " secret ", 0, false);
    EXPECT_EQ(made.Title, "Home");
    EXPECT_EQ(made.POP3Server, "pop.example.org");
    EXPECT_EQ(made.UserID, "me");
    EXPECT_EQ(made.Password, " secret ");
    EXPECT_EQ(made.Port, 0);
    EXPECT_FALSE(made.Enabled);
}

TEST(EmailAcntRec, RoundTripStoresThePasswordEncodedOnly)
{
    std::string password = " p@ss \"word\" <&> \r\n";
    // Appends every byte from 128 to 255 after spaces, quotes, XML special characters and CR LF,
    // so the round trip must preserve any byte of the password.
    for (int code = 128; code < 256; ++code) password += static_cast<char>(code);
    const CEmailAcntRec account("Work  mail", "mail.example.org", "user", password, 995, false);

    const std::string text = account.SaveToXMLString();
    EXPECT_EQ(text, "<EmailAcntRec><Title>Work  mail</Title><POP3Server>mail.example.org</POP3Server>"
                    "<UserID>user</UserID><Password>" + Encoded(password) + "</Password>"
                    "<Port>995</Port><Enabled>False</Enabled></EmailAcntRec>");
    // The plain password must not appear anywhere in the saved XML.
    EXPECT_EQ(text.find("p@ss"), std::string::npos);

    CEmailAcntRec loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(text));
    EXPECT_EQ(loaded.Title, "Work mail"); // the XML layer condenses inner white space
    EXPECT_EQ(loaded.POP3Server, "mail.example.org");
    EXPECT_EQ(loaded.UserID, "user");
    // Compared byte for byte, including the leading space and the trailing CR LF.
    EXPECT_EQ(loaded.Password, password);
    EXPECT_EQ(loaded.Port, 995);
    EXPECT_FALSE(loaded.Enabled);
}

TEST(EmailAcntRec, FieldsOfAStoredRecord)
{
    // Each case loads one record's children over an account holding "old", port 5 and disabled.
    // SDE01 alone sets an empty password. A port or flag that does not parse falls back to the
    // defaults 110 and true instead of keeping 5 and false. "1" reads as true, and child element
    // names match in any letter case.
    const struct {
        std::string children;
        std::string password;
        int32_t port;
        bool enabled;
    } cases[] = {
        {"<Password>SDE01</Password>", "", 5, false},
        {"<Password>" + Encoded("new") + "</Password>", "new", 5, false},
        // No mark, an empty element: the password stays.
        {"<Password>abc</Password>", "old", 5, false},
        {"<Password></Password>", "old", 5, false},
        {"<Password/><Port>0</Port><Enabled>1</Enabled>", "old", 0, true},
        {"<Port>x</Port><Enabled>maybe</Enabled>", "old", 110, true},
        {"<port>25</port><ENABLED>false</ENABLED><password>" + Encoded("c") + "</password>", "c", 25, false},
    };
    for (const auto& c : cases) {
        CEmailAcntRec account("t", "s", "u", "old", 5, false);
        ASSERT_TRUE(account.LoadFromXMLString("<EmailAcntRec>" + c.children + "</EmailAcntRec>")) << c.children;
        EXPECT_EQ(account.Password, c.password) << c.children;
        EXPECT_EQ(account.Port, c.port) << c.children;
        EXPECT_EQ(account.Enabled, c.enabled) << c.children;
        // No case has a Title element, so the title must stay "t": an absent child leaves its
        // field alone.
        EXPECT_EQ(account.Title, "t") << c.children;
    }
}

TEST(EmailAcntRec, AssignCopiesEveryFieldButTheErrorText)
{
    CEmailAcntRec source("a", "b", "c", "d", 7, false);
    // A Version attribute on a record's root is refused, which leaves an error text on source.
    EXPECT_FALSE(source.LoadFromXMLString("<EmailAcntRec Version=\"1\"/>"));
    CEmailAcntRec target;
    target.Assign(source);
    EXPECT_EQ(target.SaveToXMLString(), source.SaveToXMLString());
    // The error text is not copied, so the target's stays empty.
    EXPECT_EQ(target.GetErrMsg(), "");
    // Self-assignment must leave the fields intact, checked here through the password.
    target.Assign(target);
    EXPECT_EQ(target.Password, "d");
}

TEST(EmailAcntSet, LoadKeepsAccountsWithTitleOrServerAndCarriesFieldsButNotPasswords)
{
    CEmailAcntSet set;
    // A record missing elements takes title, user, port and flag from the account before it, but
    // never the password. An explicitly empty element does replace a field. The last record's
    // "abc" lacks the mark and so leaves the password empty.
    const std::string text = AccountSet(
        "<EmailAcntRec><Title>A</Title><POP3Server>a.org</POP3Server><UserID>ua</UserID>"
        "<Password>" + Encoded("pa") + "</Password><Port>1110</Port><Enabled>False</Enabled></EmailAcntRec>"
        // Lacks all but its server: takes the title, user, port and flag of the account before it.
        "<EmailAcntRec><POP3Server>b.org</POP3Server></EmailAcntRec>"
        "<EmailAcntRec><Title></Title><POP3Server></POP3Server></EmailAcntRec>" // neither: dropped
        "<EmailAcntRec><Title>Only title</Title><POP3Server></POP3Server></EmailAcntRec>"
        "<emailacntrec><Title>lower</Title></emailacntrec>"                       // skipped
        "<EmailAcntRec Version=\"1\"><Title>versioned</Title></EmailAcntRec>"    // skipped
        "<EmailAcntRec><Title></Title><POP3Server>c.org</POP3Server>"
        "<Password>abc</Password></EmailAcntRec>");
    ASSERT_TRUE(set.LoadFromXMLString(text));
    // Of the seven records, the one with neither title nor server, the lower-case one and the
    // versioned one are dropped, leaving four.
    ASSERT_EQ(set.GetCount(), 4);

    const struct {
        std::string title, server, user, password;
        int32_t port;
        bool enabled;
    } expected[] = {
        {"A", "a.org", "ua", "pa", 1110, false},
        {"A", "b.org", "ua", "", 1110, false},
        {"Only title", "", "ua", "", 1110, false},
        {"", "c.org", "ua", "", 1110, false},
    };
    for (int i = 0; i < set.GetCount(); ++i) {
        const CEmailAcntRec& account = *set.GetAt(i);
        EXPECT_EQ(account.Title, expected[i].title) << i;
        EXPECT_EQ(account.POP3Server, expected[i].server) << i;
        EXPECT_EQ(account.UserID, expected[i].user) << i;
        EXPECT_EQ(account.Password, expected[i].password) << i;
        EXPECT_EQ(account.Port, expected[i].port) << i;
        EXPECT_EQ(account.Enabled, expected[i].enabled) << i;
    }
    EXPECT_EQ(set.GetErrMsg(), "");
}

TEST(EmailAcntSet, RefusedRootKeepsTheAccounts)
{
    CEmailAcntSet set;
    set.Add(CEmailAcntRec("t", "s", "u", "p", 110, true));
    // Both refusals come from the root element, so the account added before stays and only the
    // error text changes.
    EXPECT_FALSE(set.LoadFromXMLString("<EmailAcntSet Version=\"2\"/>"));
    EXPECT_EQ(set.GetErrMsg(), "Can't load XML of version: 2");
    EXPECT_FALSE(set.LoadFromXMLString("<emailacntset Version=\"1\"/>"));
    EXPECT_EQ(set.GetErrMsg(), "Wrong type of feed in XML.");
    EXPECT_EQ(set.GetCount(), 1);

    // CloneAt hands back a new object owned by the caller, hence the unique_ptr; an index past the
    // end gives nullptr.
    std::unique_ptr<CEmailAcntRec> clone(set.CloneAt(0));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Password, "p");
    EXPECT_EQ(set.CloneAt(1), nullptr);
}

TEST(EmailAcntSet, PasswordGroupThatIsNoNumberEndsTheFileLoad)
{
    TempFolder dir;
    const fs::path file = dir.File("EmlAcnts.xml");
    // The second record's password is SDE01 followed by the group "1a2", which is not an integer.
    WriteBytes(file, AccountSet("<EmailAcntRec><Title>first</Title><Password>" + Encoded("ok") +
                               "</Password></EmailAcntRec>"
                               "<EmailAcntRec><Title>second</Title><Password>SDE011a2</Password></EmailAcntRec>"
                               "<EmailAcntRec><Title>third</Title></EmailAcntRec>"));
    CEmailAcntSet set;
    // The file variant catches the exception and prefixes its text. Loading stops there, so the
    // first record stays and neither the second nor the third is added.
    EXPECT_FALSE(set.LoadFromXMLFile(file.string()));
    EXPECT_EQ(set.GetErrMsg(), "LoadFromXMLFile exception:\n'1a2' is not a valid integer value");
    ASSERT_EQ(set.GetCount(), 1);
    EXPECT_EQ(set.GetAt(0)->Title, "first");
    EXPECT_EQ(set.GetAt(0)->Password, "ok");
}

TEST(EmailAcntRec, PasswordGroupThatIsNoNumberLeavesThePasswordWhole)
{
    TempFolder dir;
    const fs::path file = dir.File("account.xml");
    // "1a" appended to a valid stored password makes the final group fail.
    WriteBytes(file, "<EmailAcntRec><Password>" + Encoded("new") + "1a</Password><Port>1</Port></EmailAcntRec>");
    CEmailAcntRec account("t", "s", "u", "old", 5, true);
    EXPECT_FALSE(account.LoadFromXMLFile(file.string()));
    EXPECT_EQ(account.GetErrMsg(), "LoadFromXMLFile exception:\n'1a' is not a valid integer value");
    // The Port element after the password is never read, and the password is not partly replaced.
    EXPECT_EQ(account.Password, "old");
    EXPECT_EQ(account.Port, 5);
}

TEST(EmailAcntSet, SavedFileIsReadableByItsOwnerOnly)
{
    TempFolder dir;
    const fs::path file = dir.File("EmlAcnts.xml");
    WriteBytes(file, "old");
    // The file starts readable by everyone, so saving must narrow an existing file to owner-only.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

    CEmailAcntSet set;
    set.Add(CEmailAcntRec("Home", "pop.example.org", "me", "secret", 110, true));
    ASSERT_TRUE(set.SaveToXMLFile(file.string()));
    EXPECT_EQ(PermissionsOf(file), 0600u);

    CEmailAcntSet loaded;
    ASSERT_TRUE(loaded.LoadFromXMLFile(file.string()));
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.GetAt(0)->Password, "secret");
    // Reloading and saving again gives the same XML, encoded password included.
    EXPECT_EQ(loaded.SaveToXMLString(), set.SaveToXMLString());
}

TEST(EmailChkOptions, DefaultsAsStored)
{
    // The defaults are a 60 time-out, CHECKACT, no program, the YouHaveMail sound, launching the
    // default client and playing the sound.
    EXPECT_EQ(CEmailChkOptions().SaveToXMLString(),
              "<EmailChkOptions Version=\"1\"><TimeOut>60</TimeOut><CheckMethod>CHECKACT</CheckMethod>"
              "<SpecifiedProgram></SpecifiedProgram><SoundName>YouHaveMail</SoundName>"
              "<EnableLaunchDefaultEmailClient>True</EnableLaunchDefaultEmailClient>"
              "<EnableLaunchSpecifiedProgram>False</EnableLaunchSpecifiedProgram>"
              "<EnablePlaySound>True</EnablePlaySound>"
              "<EnablePopupMessageDialog>False</EnablePopupMessageDialog></EmailChkOptions>");
}

TEST(EmailChkOptions, RoundTripAndAssign)
{
    CEmailChkOptions options;
    options.TimeOut = 5;
    options.CheckMethod.value = CEmailChkMethod::NOCHECKACT;
    // A program path with spaces must survive the round trip unchanged.
    options.SetSpecifiedProgram("/usr/bin/mail client --new");
    options.SetSoundName("Ding");
    options.EnableLaunchDefaultEmailClient = false;
    options.EnableLaunchSpecifiedProgram = true;
    options.EnablePlaySound = false;
    options.EnablePopupMessageDialog = true;

    CEmailChkOptions loaded;
    ASSERT_TRUE(loaded.LoadFromXMLString(options.SaveToXMLString()));
    EXPECT_EQ(loaded.SaveToXMLString(), options.SaveToXMLString());

    CEmailChkOptions assigned;
    assigned.Assign(options);
    EXPECT_EQ(assigned.SaveToXMLString(), options.SaveToXMLString());
    // Assigning a fresh object returns every field to its default.
    assigned.Assign(CEmailChkOptions());
    EXPECT_EQ(assigned.SaveToXMLString(), CEmailChkOptions().SaveToXMLString());
}

TEST(EmailChkOptions, FieldsOfAStoredFile)
{
    using Field = std::function<std::string(const CEmailChkOptions&)>;
    const Field timeOut = [](const CEmailChkOptions& o) { return std::to_string(o.TimeOut); };
    const Field method = [](const CEmailChkOptions& o) { return o.CheckMethod.ToString(); };
    const Field sound = [](const CEmailChkOptions& o) { return o.SoundName; };
    const Field program = [](const CEmailChkOptions& o) { return o.SpecifiedProgram; };
    const Field popup = [](const CEmailChkOptions& o) { return std::string(o.EnablePopupMessageDialog ? "T" : "F"); };
    const Field sounds = [](const CEmailChkOptions& o) { return std::string(o.EnablePlaySound ? "T" : "F"); };
    // Each case loads over an object set to TimeOut 9, NOCHECKACT, "Bell", "prog", popup on and
    // sound off. Text that does not parse gives the class default: 60, popup off, sound on. "-1"
    // reads as true, but "yes" and "no" do not parse. FOO ends as NOCHECKACT, the value held,
    // while an empty method gives CHECKACT. An empty SoundName gives the default, but an empty
    // SpecifiedProgram gives "".
    const struct {
        std::string children;
        Field field;
        std::string expected;
    } cases[] = {
        {"<TimeOut>x</TimeOut>", timeOut, "60"},
        {"<TimeOut/>", timeOut, "60"},
        {"<timeout>0</timeout>", timeOut, "0"},
        {"<CheckMethod>nocheckact</CheckMethod>", method, "NOCHECKACT"},
        {"<CheckMethod>FOO</CheckMethod>", method, "NOCHECKACT"},
        {"<CheckMethod></CheckMethod>", method, "CHECKACT"},
        {"<SoundName></SoundName>", sound, "YouHaveMail"},
        {"<SpecifiedProgram></SpecifiedProgram>", program, ""},
        {"<EnablePopupMessageDialog>yes</EnablePopupMessageDialog>", popup, "F"},
        {"<ENABLEPOPUPMESSAGEDIALOG>-1</ENABLEPOPUPMESSAGEDIALOG>", popup, "T"},
        {"<EnablePlaySound>no</EnablePlaySound>", sounds, "T"},
        // Absent fields keep what the object held.
        {"<Other>1</Other>", sound, "Bell"},
    };
    for (const auto& c : cases) {
        CEmailChkOptions options;
        options.TimeOut = 9;
        options.CheckMethod.value = CEmailChkMethod::NOCHECKACT;
        options.SoundName = "Bell";
        options.SpecifiedProgram = "prog";
        options.EnablePopupMessageDialog = true;
        options.EnablePlaySound = false;
        ASSERT_TRUE(options.LoadFromXMLString("<EmailChkOptions Version=\"1\">" + c.children + "</EmailChkOptions>"))
            << c.children;
        EXPECT_EQ(c.field(options), c.expected) << c.children;
    }
}
