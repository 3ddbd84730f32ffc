// What another user can plant around a subscription: a folder of theirs in its place,
// links in a publication. The other user is "nobody", switched to with setpriv; the
// victim is an ordinary user too (uid 1234), never root, so that permissions count.
#include "publication.hpp"
#include "safe_file.hpp"
#include "sha256.hpp"
#include "test_util.hpp"

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr unsigned Victim = 1234;

// Runs the shell commands as user nobody; fails when the switch did not happen.
void AsNobody(const std::string& commands) {
    const std::string line = "setpriv --reuid=65534 --regid=65534 --clear-groups sh -ec '[ \"$(id -u)\" = 65534 ] "
                             "|| exit 3; " + commands + "'";
    const int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << line;
    ASSERT_NE(WEXITSTATUS(status), 3) << "setpriv did not make the commands user nobody's";
    ASSERT_EQ(WEXITSTATUS(status), 0) << line;
}

std::string Timetable(char fill) { return std::string(1680, fill); }

class PlantedTest : public ProgramDirTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "two users are needed: run as root, as CI does";
        ProgramDirTest::SetUp();
        fs::permissions(Dir, fs::perms::all);
        Home = Path("home");
        Docs = Home / "docs";
        fs::create_directories(Docs);
        WriteBytes(Docs / "thesis.txt", "the victim's own");
        fs::create_directory(Home / ".ssh");
        WriteBytes(Home / ".ssh" / "id_rsa", "-----BEGIN PRIVATE KEY-----");
        for (const auto& entry : fs::recursive_directory_iterator(Home))
            ASSERT_EQ(::lchown(entry.path().c_str(), Victim, Victim), 0);
        ASSERT_EQ(::chown(Home.c_str(), Victim, Victim), 0);
        fs::permissions(Home, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        // A publication of the school's, in a folder everyone may read.
        Share = Path("share");
        fs::create_directory(Share);
        Publish(Share.string(), {{PublishedTimetable, Timetable('s')}}, std::time(nullptr));
        fs::permissions(Share, fs::perms::all);
        Sub = Path("program") / "feliratkozas";
    }
    // The program's folder on a share: anyone may write to it, sticky or not.
    void ProgramFolder(fs::perms mode) {
        fs::create_directory(Path("program"));
        fs::permissions(Path("program"), mode);
    }
    void ExpectDocsWhole() {
        EXPECT_EQ(ReadBytes(Docs / "thesis.txt"), "the victim's own");
        EXPECT_EQ(ReadBytes(Home / ".ssh" / "id_rsa"), "-----BEGIN PRIVATE KEY-----");
    }
    fs::path Home, Docs, Share, Sub;
};

// The other user makes the subscription's folder first, with a set that is a link to the
// victim's documents and a state that names a publication: the victim's start reads and
// removes nothing there, and is told of the folder in words that name the fix.
TEST_F(PlantedTest, AFolderOfAnothersInItsPlaceIsNeitherReadNorEmptied) {
    ProgramFolder(fs::perms::all | fs::perms::sticky_bit);
    AsNobody("mkdir -m 777 " + Sub.string() + "; ln -s " + Docs.string() + " " + Sub.string() +
             "/v5; ln -s v999999999 " + Sub.string() + "/aktualis; printf \"[Feliratkozas]\\nForras=" +
             Share.string() + "\\n\" > " + Sub.string() + "/allapot.ini");
    AsUser(Victim, [&] {
        TSubscription sub(Sub.string());
        try {
            sub.Source();
            ADD_FAILURE() << "the other user's state was read";
        } catch (const EUntrustedFolder& e) {
            EXPECT_EQ(e.Text, TText::SubscriptionFolderOfAnother);
            EXPECT_EQ(e.Args, (std::vector<std::string>{Sub.string(), "65534"}));
            EXPECT_NE(std::string(e.what()).find("Ask that user or an administrator to remove it"), std::string::npos);
        }
        EXPECT_THROW(CheckFolder(sub, Share.string(), std::time(nullptr)), EUntrustedFolder);
        EXPECT_THROW(sub.Subscribe(Share.string()), EUntrustedFolder);
        EXPECT_THROW(sub.Unsubscribe({}), EUntrustedFolder);
        EXPECT_THROW(sub.CurrentSetDir(), EUntrustedFolder) << "nothing of the folder is used";
    });
    ExpectDocsWhole();
    EXPECT_TRUE(fs::is_symlink(Sub / "v5"));
}

// The victim made the folder first, in a folder that is not sticky: the other user
// renames it away and puts a folder of theirs, or a link to the victim's documents, in
// its place.
TEST_F(PlantedTest, AFolderSwappedForAnothersOrForALinkIsRefused) {
    ProgramFolder(fs::perms::all);
    AsUser(Victim, [&] {
        TSubscription sub(Sub.string());
        sub.Subscribe(Share.string());
        EXPECT_EQ(CheckFolder(sub, Share.string(), std::time(nullptr)), TSubscription::TTaken::New);
        EXPECT_EQ(fs::status(Sub).permissions(), fs::perms::owner_all) << "made for the user alone";
    });
    AsNobody("mv " + Sub.string() + " " + Path("program").string() + "/away; mkdir -m 777 " + Sub.string() +
             "; ln -s " + Docs.string() + " " + Sub.string() + "/v7; printf \"[Feliratkozas]\\nForras=" +
             Share.string() + "\\n\" > " + Sub.string() + "/allapot.ini");
    AsUser(Victim, [&] {
        TSubscription sub(Sub.string());
        EXPECT_THROW(CheckFolder(sub, Share.string(), std::time(nullptr)), EUntrustedFolder);
        EXPECT_THROW(sub.Subscribe("https://elsewhere.example/"), EUntrustedFolder);
    });
    ExpectDocsWhole();

    AsNobody("rm -r " + Sub.string() + "; ln -s " + Docs.string() + " " + Sub.string());
    AsUser(Victim, [&] {
        TSubscription sub(Sub.string());
        try {
            sub.Subscribe("https://elsewhere.example/");
            ADD_FAILURE() << "the link was followed";
        } catch (const EUntrustedFolder& e) {
            EXPECT_EQ(e.Text, TText::SubscriptionFolderNotPlain);
        }
        EXPECT_THROW(sub.Unsubscribe({}), EUntrustedFolder);
        EXPECT_THROW(sub.Source(), EUntrustedFolder);
    });
    ExpectDocsWhole();
    EXPECT_EQ(Listing(Docs), std::set<std::string>{"thesis.txt"});

    // Made open to others by the user's own hand, it is refused all the same, with the fix.
    AsNobody("rm " + Sub.string());
    AsUser(Victim, [&] {
        TSubscription sub(Sub.string());
        sub.Subscribe(Share.string());
        fs::permissions(Sub, fs::perms::group_write, fs::perm_options::add);
        try {
            sub.Source();
            ADD_FAILURE() << "a folder the group may write was used";
        } catch (const EUntrustedFolder& e) {
            EXPECT_EQ(e.Text, TText::SubscriptionFolderOpen);
            EXPECT_EQ(e.Args, (std::vector<std::string>{Sub.string(), "0720"}));
            EXPECT_NE(std::string(e.what()).find("chmod go-w " + Sub.string()), std::string::npos);
        }
    });
}

// A publication folder of the other user's whose changes file is a link to the victim's
// key, with the key's own checksum, or a FIFO: nothing of it reaches the victim's set.
TEST_F(PlantedTest, APublicationsLinksAreNotFollowed) {
    ProgramFolder(fs::perms::all | fs::perms::sticky_bit);
    const fs::path hostile = Path("hostile");
    const std::string key = "-----BEGIN PRIVATE KEY-----";
    const std::string manifest = "[Kozzetetel]\r\nVerzio=" + std::to_string(1799736000 + 60) +
                                 "\r\nIdo=2027-01-12T06:40:00Z\r\n[Fajlok]\r\norarend.dat=1680 " +
                                 Sha256Hex(Timetable('h')) + "\r\nvaltozasok.ini=" + std::to_string(key.size()) + " " +
                                 Sha256Hex(key) + "\r\n";
    WriteBytes(Path("manifest"), manifest);
    WriteBytes(Path("orarend.dat"), Timetable('h'));
    fs::permissions(Path("manifest"), fs::perms::all);
    fs::permissions(Path("orarend.dat"), fs::perms::all);
    AsNobody("mkdir -m 755 " + hostile.string() + "; cp " + Path("manifest").string() + " " + hostile.string() +
             "/pelvanto-kozzetetel.ini; cp " + Path("orarend.dat").string() + " " + hostile.string() + "/; ln -s " +
             (Home / ".ssh" / "id_rsa").string() + " " + hostile.string() + "/valtozasok.ini");
    AsUser(Victim, [&] {
        TSubscription sub(Sub.string());
        sub.Subscribe(hostile.string());
        try {
            CheckFolder(sub, hostile.string(), 1799736000);
            ADD_FAILURE() << "the link was taken";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "a symbolic link, which is not followed: " + (hostile / "valtozasok.ini").string());
        }
        EXPECT_EQ(sub.CurrentSetDir(), "");
    });
    AsNobody("rm " + hostile.string() + "/valtozasok.ini; mkfifo " + hostile.string() + "/valtozasok.ini");
    AsUser(Victim, [&] {
        TSubscription sub(Sub.string());
        EXPECT_THROW(CheckFolder(sub, hostile.string(), 1799736000), EFileError) << "a FIFO is no plain file, and holds nothing";
        EXPECT_EQ(sub.CurrentSetDir(), "");
    });
    ExpectDocsWhole();
}

} // namespace
