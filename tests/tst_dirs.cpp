#include "common/messages.h"
#include "fakeplatform.h"
#include "fieldlist.h"
#include "filebytes.h"
#include "flows/storeflows.h"
#include "history/undohistory.h"
#include "store/deletion.h"
#include "store/dirs.h"
#include "store/faultinjector.h"
#include "store/filelock.h"
#include "store/schedulefile.h"
#include "store/setaside.h"
#include "syncedfolder/conflictcopy.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Steps = QList<SaveStep>;
Q_DECLARE_METATYPE(SaveStep)
Q_DECLARE_METATYPE(dirs::AddRequest)
Q_DECLARE_METATYPE(dirs::AddStatus)
Q_DECLARE_METATYPE(deletion::Status)
Q_DECLARE_METATYPE(Reason)

namespace {

// CP932 bytes of the Japanese used below.
const QByteArray kaigi("\x89\xEF\x8B\x63");              // 会議
const QByteArray firstLine("\x88\xEA\x8D\x73\x96\xDA");  // 一行目
const QByteArray secondLine("\x93\xF1\x8D\x73\x96\xDA"); // 二行目
const QString nameOfFile = QStringLiteral("ｽｹｼﾞｭｰﾙ.txt");
const QString oldContent = QStringLiteral("\"200012160old\"\r\n\"200012171before\"\r\n");

// Repeat boxes written as five characters, "1" ticked: "10100" is one and three years.
std::array<bool, 5> boxes(const QString &ticks)
{
    std::array<bool, 5> repeat {};
    for (size_t k = 0; k < repeat.size(); ++k)
        repeat[k] = ticks.at(qsizetype(k)) == u'1';
    return repeat;
}

dirs::AddRequest request(int year, int month, int day, const QString &memo, bool alarm = true,
                         const QString &ticks = QStringLiteral("00000"))
{
    return dirs::AddRequest {year, month, day, memo, alarm, boxes(ticks)};
}

// The add of a memo box loaded from the records `seen`, keeping those not in `replaceOnly`.
dirs::AddRequest afterLoading(dirs::AddRequest add, const QStringList &seen,
                              const std::optional<QStringList> &replaceOnly = std::nullopt)
{
    add.seen = seen;
    add.replaceOnly = replaceOnly;
    return add;
}

// Fails the one step it is given and remembers every step it was asked about.
class FailingStep : public FaultInjector
{
public:
    explicit FailingStep(std::optional<SaveStep> step = std::nullopt) : m_step(step) { }
    bool fails(SaveStep step) override
    {
        asked.append(step);
        return step == m_step;
    }
    Steps asked;

private:
    std::optional<SaveStep> m_step;
};

} // namespace

class tst_dirs : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void schedulePathSetting();
    void writesTheFile_data();
    void writesTheFile();
    void multiLineMemoComesBackWhole();
    void mergesConflictCopies_data();
    void mergesConflictCopies();
    void refusedAddsLeaveTheFile_data();
    void refusedAddsLeaveTheFile();
    void injectedFailuresLeaveTheFile_data();
    void injectedFailuresLeaveTheFile();
    void realFailuresLeaveTheFile_data();
    void realFailuresLeaveTheFile();
    void shortWriteLeavesTheFile();
    void pathLongerThanTheSystemAllows();
    void keepsPermissionsAndLinks();
    void waitsForTheLock();
    void deletesAndTakesBack_data();
    void deletesAndTakesBack();
    void takesBackAddsAndSetAsides();
    void replacedWhileAddingIsReadAgain_data();
    void replacedWhileAddingIsReadAgain();
    void linkOfAnotherUserInASharedFolder();
    void reasonsInWords_data();
    void reasonsInWords();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    FakePlatform m_platform;
};

void tst_dirs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(nameOfFile);
    m_platform = FakePlatform();
    m_platform.setSchedulePath(m_path);
}

void tst_dirs::schedulePathSetting()
{
    FakePlatform platform;
    QCOMPARE(dirs::schedulePath(platform), QString());
    QVERIFY(flows::storeSchedulePath(platform, QStringLiteral("/home/山田/ｽｹｼﾞｭｰﾙ.txt")));
    QCOMPARE(platform.settings.value(QStringLiteral("startup/firstdir")),
             QStringLiteral("/home/山田/ｽｹｼﾞｭｰﾙ.txt"));
    QCOMPARE(dirs::schedulePath(platform), QStringLiteral("/home/山田/ｽｹｼﾞｭｰﾙ.txt"));
    QVERIFY(platform.messages().isEmpty());

    platform.failSettingWrites = true;
    QVERIFY(!flows::storeSchedulePath(platform, QStringLiteral("/other.txt")));
    QCOMPARE(platform.messages(),
             QStringList {"スケジュールファイルの設定を保存できませんでした。\n書き込めません"});
    QCOMPARE(dirs::schedulePath(platform), QStringLiteral("/home/山田/ｽｹｼﾞｭｰﾙ.txt"));
}

void tst_dirs::writesTheFile_data()
{
    QTest::addColumn<QByteArray>("before"); // "<absent>" for no file
    QTest::addColumn<dirs::AddRequest>("add");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("boxesAfter");

    const QByteArray absent("<absent>");
    // clang-format off
    QTest::newRow("first add creates the file")
            << absent << request(2000, 12, 17, "会議")
            << "\"200012171" + kaigi + "\"\r\n" << "00000";
    QTest::newRow("a wave dash is written as CP932 holds it, and said")
            << absent << request(2000, 12, 17, "a〜b", false)
            << QByteArray("\"200012170a\x81\x60" "b\"\r\n") << "00000";
    QTest::newRow("alarm off writes 0")
            << absent << request(2000, 12, 17, "x", false)
            << QByteArray("\"200012170x\"\r\n") << "00000";
    QTest::newRow("replaces every record of the date")
            << QByteArray("\"200012171a\"\r\n\"200012171b\"\r\n\"200012180c\"\r\n")
            << request(2000, 12, 17, "new")
            << QByteArray("\"200012171new\"\r\n\"200012180c\"\r\n") << "00000";
    QTest::newRow("repeats one and three years later")
            << absent << request(2000, 12, 17, "x", true, "10100")
            << QByteArray("\"200012171x\"\r\n\"200112171x\"\r\n\"200312171x\"\r\n") << "10100";
    QTest::newRow("records on repeat dates stay")
            << QByteArray("\"200112170kept\"\r\n") << request(2000, 12, 17, "x", true, "10000")
            << QByteArray("\"200012171x\"\r\n\"200112170kept\"\r\n\"200112171x\"\r\n") << "10000";
    QTest::newRow("29 February repeats only after four years")
            << absent << request(2000, 2, 29, "x", true, "11111")
            << QByteArray("\"200002291x\"\r\n\"200402291x\"\r\n") << "00010";
    QTest::newRow("29 February keeps an unticked four-year box")
            << absent << request(2000, 2, 29, "x", true, "11101")
            << QByteArray("\"200002291x\"\r\n") << "00000";
    QTest::newRow("28 February repeats every year")
            << absent << request(2000, 2, 28, "x", true, "11000")
            << QByteArray("\"200002281x\"\r\n\"200102281x\"\r\n\"200202281x\"\r\n") << "11000";
    QTest::newRow("blank and handwritten lines kept, blank first")
            << QByteArray("\"200012180c\"\r\n\r\nhand\r\n") << request(2000, 12, 17, "x")
            << QByteArray("\"\"\r\n\"200012171x\"\r\n\"200012180c\"\r\n\"hand\"\r\n") << "00000";
    QTest::newRow("same date keys end in the exchange order")
            << QByteArray("\"200012180B1\"\r\n\"200012180B2\"\r\n") << request(2000, 12, 17, "A")
            << QByteArray("\"200012171A\"\r\n\"200012180B2\"\r\n\"200012180B1\"\r\n") << "00000";
    QTest::newRow("memo of blanks is stored")
            << absent << request(2000, 12, 17, "   ")
            << QByteArray("\"200012171   \"\r\n") << "00000";
    QTest::newRow("commas are stored whole")
            << absent << request(2000, 12, 17, "a,b,c")
            << QByteArray("\"200012171a,b,c\"\r\n") << "00000";
    QTest::newRow("line break typed in the memo becomes CR LF")
            << absent << request(2000, 12, 17, "一行目\n二行目")
            << "\"200012171" + firstLine + "\r\n" + secondLine + "\"\r\n" << "00000";
    QTest::newRow("CR LF in the memo stays one line break")
            << absent << request(2000, 12, 17, "a\r\nb\rc")
            << QByteArray("\"200012171a\r\nb\r\nc\"\r\n") << "00000";
    QTest::newRow("blanks after a closing quotation mark are dropped")
            << QByteArray("\"200012180c\" \t\r\n") << request(2000, 12, 17, "x")
            << QByteArray("\"200012171x\"\r\n\"200012180c\"\r\n") << "00000";
    QTest::newRow("records as the box saw them are replaced unasked")
            << QByteArray("\"200012171a\"\r\n\"200012171b\"\r\n")
            << afterLoading(request(2000, 12, 17, "new"), {"200012171a", "200012171b"})
            << QByteArray("\"200012171new\"\r\n") << "00000";
    QTest::newRow("keeping both replaces only what the box showed")
            << QByteArray("\"200012171old\"\r\n\"200012170arrived\"\r\n\"200012180c\"\r\n")
            << afterLoading(request(2000, 12, 17, "new"), {"200012171old", "200012170arrived"},
                            QStringList {"200012171old"})
            << QByteArray("\"200012170arrived\"\r\n\"200012171new\"\r\n\"200012180c\"\r\n")
            << "00000";
    QTest::newRow("unterminated last record is closed")
            << QByteArray("\"200012180c\"\r\n\"20001219") << request(2000, 12, 17, "x")
            << QByteArray("\"200012171x\"\r\n\"200012180c\"\r\n\"20001219\"\r\n") << "00000";
    // clang-format on
}

void tst_dirs::writesTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(dirs::AddRequest, add);
    QFETCH(QByteArray, after);
    QFETCH(QString, boxesAfter);
    if (before != "<absent>")
        QVERIFY(writeBytes(m_path, before));

    const dirs::AddResult result = flows::addSchedule(m_platform, add);
    QCOMPARE(result.status, dirs::AddStatus::Written);
    QCOMPARE(readBytes(m_path), after);
    QCOMPARE(result.repeat, boxes(boxesAfter));
    QCOMPARE(m_platform.messages(),
             QStringList {add.memo.contains(u'〜')
                                  ? "書込み完了\n\n次の文字は、スケジュールファイルでは別の形で書き"
                                    "込みました。\n〜 → ～"
                                  : "書込み完了"});
    QCOMPARE(m_platform.shown.first().title, QStringLiteral("暦丸"));
    // Nothing is left beside the file: no lock file, no half-written copy.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {nameOfFile});
}

void tst_dirs::multiLineMemoComesBackWhole()
{
    const QString memo = QStringLiteral("一行目\n二行目, なし");
    QCOMPARE(dirs::addRecords(m_path, request(2000, 12, 17, memo)).status,
             dirs::AddStatus::Written);
    QCOMPARE(dirs::addRecords(m_path, request(2000, 12, 18, QStringLiteral("next"))).status,
             dirs::AddStatus::Written);
    const schedulefile::Contents contents = schedulefile::read(m_path);
    QCOMPARE(readFields(contents.text),
             QStringList({"200012171一行目\r\n二行目, なし", "200012181next"}));
}

void tst_dirs::mergesConflictCopies_data()
{
    QTest::addColumn<QString>("copyName"); // beside ｽｹｼﾞｭｰﾙ.txt, which holds oldContent
    QTest::addColumn<QByteArray>("copy");
    // What stands at the copy's name: "file", or a link or second name of a file of the user's
    // that holds `copy` ("link", "hard link"), or a link to a FIFO or a folder.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QByteArray>("after"); // "<not offered>" when it is no copy of the file
    QTest::addColumn<int>("added");        // -1 when the copy is refused

    const QByteArray old = oldContent.toLatin1();
    const QByteArray notOffered("<not offered>");
    const QString syncthing = QStringLiteral("ｽｹｼﾞｭｰﾙ.sync-conflict-20261207-101500-ABCDEF1.txt");
    const QByteArray privateKey("\"200012171-----BEGIN OPENSSH PRIVATE KEY-----\"\r\n");
    // clang-format off
    QTest::newRow("Syncthing: records and hand-written lines the file lacks")
            << syncthing << old + "\"200012171copy\"\r\nhand\r\n\r\n" << "file"
            << old + "\"200012171copy\"\r\n\"hand\"\r\n" << 2;
    QTest::newRow("Nextcloud")
            << "ｽｹｼﾞｭｰﾙ (conflicted copy 2026-12-07 101500).txt" << QByteArray("\"200012180n\"\r\n")
            << "file" << old + "\"200012180n\"\r\n" << 1;
    QTest::newRow("Dropbox: records of one date side by side")
            << "ｽｹｼﾞｭｰﾙ (山田's conflicted copy 2026-12-07).txt"
            << QByteArray("\"200012160old\"\r\n\"200012160other\"\r\n") << "file"
            << QByteArray("\"200012160old\"\r\n\"200012160other\"\r\n\"200012171before\"\r\n") << 1;
    QTest::newRow("nothing new: renamed all the same") << syncthing << old << "file" << old << 0;
    QTest::newRow("copy of another file") << "別.sync-conflict-20261207-101500-ABCDEF1.txt"
            << old << "file" << notOffered << 0;
    QTest::newRow("copy merged before") << syncthing + ".merged" << old << "file" << notOffered << 0;
    QTest::newRow("copy with text after a closing quotation mark is left alone")
            << syncthing << QByteArray("\"200012180a\"\r\n\"200012180b\"x\r\n") << "file" << old << -1;
    QTest::newRow("text after a closing mark, lines ended by CR alone")
            << syncthing << QByteArray("\"200101011a\"\r\"200101021b\"x\r") << "file" << old << -1;
    QTest::newRow("copy that is not CP932 is left alone")
            << syncthing << QByteArray("\"200012180\x80\xFF\"\r\n") << "file" << old << -1;
    QTest::newRow("link to a private file of the user's is passed over")
            << syncthing << privateKey << "link" << old << -1;
    QTest::newRow("second name of a private file is passed over")
            << syncthing << privateKey << "hard link" << old << -1;
    QTest::newRow("link to a FIFO is passed over") << syncthing << QByteArray() << "link to FIFO" << old << -1;
    QTest::newRow("link to a folder is passed over") << syncthing << QByteArray() << "link to folder" << old << -1;
    // clang-format on
}

void tst_dirs::mergesConflictCopies()
{
    QFETCH(QString, copyName);
    QFETCH(QByteArray, copy);
    QFETCH(QString, form);
    QFETCH(QByteArray, after);
    QFETCH(int, added);
    QVERIFY(writeBytes(m_path, oldContent.toLatin1()));
    const QString copyPath = m_dir->filePath(copyName);
    if (form == "file") {
        QVERIFY(writeBytes(copyPath, copy));
    } else {
        // Planted by whoever may write into the synced folder.
        const QString pointee = m_dir->filePath(form == "link to folder" ? "ssh" : "id_ed25519");
        const QByteArray pointeeName = QFile::encodeName(pointee);
        if (form == "link to FIFO")
            QCOMPARE(::mkfifo(pointeeName.constData(), 0600), 0);
        else if (form == "link to folder")
            QVERIFY(QDir().mkdir(pointee));
        else
            QVERIFY(writeBytes(pointee, copy));
        if (form == "hard link")
            QCOMPARE(::link(pointeeName.constData(), QFile::encodeName(copyPath).constData()), 0);
        else
            QVERIFY(QFile::link(pointee, copyPath));
        const conflictcopy::Found found = conflictcopy::find(m_path);
        QVERIFY(found.copies.isEmpty());
        const Reason reason = form == "hard link"
                ? Reason::counted(Reason::Kind::CopyHasOtherNames, 1)
                : Reason::of(Reason::Kind::CopyIsLink);
        QCOMPARE(found.passedOver, (QList<conflictcopy::PassedOver> {{copyPath, reason}}));
        // Nor is it read when asked for by name (it may have taken the copy's name since).
        const conflictcopy::Result result = conflictcopy::merge(m_path, copyPath);
        QCOMPARE(result.status, conflictcopy::Status::CopyUnreadable);
        QCOMPARE(result.detail, reason);
        QCOMPARE(readBytes(m_path), after);
        QVERIFY(QFileInfo(copyPath).isSymLink() || form == "hard link");
        QVERIFY(!QFileInfo::exists(copyPath + ".merged"));
        return;
    }
    if (after == "<not offered>") {
        QCOMPARE(conflictcopy::find(m_path).copies, QStringList());
        return;
    }
    QCOMPARE(conflictcopy::find(m_path).copies, QStringList {copyPath});

    const conflictcopy::Result result = conflictcopy::merge(m_path, copyPath);
    QCOMPARE(readBytes(m_path), after);
    if (added < 0) {
        QVERIFY(result.status != conflictcopy::Status::Merged);
        QCOMPARE(readBytes(copyPath), copy);
        // Named on the line an add names for the same bytes in the file.
        if (result.status == conflictcopy::Status::CopyHasStrayText) {
            QVERIFY(writeBytes(m_path, copy));
            QCOMPARE(result.detail, dirs::addRecords(m_path, request(2000, 12, 17, "x")).detail);
        }
        return;
    }
    QCOMPARE(result.status, conflictcopy::Status::Merged);
    QCOMPARE(result.added, added);
    // Kept under a name that is not offered again.
    QCOMPARE(result.renamedTo, copyPath + ".merged");
    QCOMPARE(readBytes(result.renamedTo), copy);
    QCOMPARE(conflictcopy::find(m_path).copies, QStringList());
}

void tst_dirs::refusedAddsLeaveTheFile_data()
{
    QTest::addColumn<bool>("pathSet");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<dirs::AddStatus>("status");
    QTest::addColumn<QString>("message"); // %1 is the path

    const QByteArray good = oldContent.toLatin1();
    const QString notSet = QStringLiteral(
            "スケジュールファイルが、設定されていません\n左上の FILE にて設定してください");
    // clang-format off
    QTest::newRow("empty memo")
            << true << good << "" << dirs::AddStatus::EmptyMemo << "メモを書き込んでください";
    QTest::newRow("empty memo is told before the missing path")
            << false << good << "" << dirs::AddStatus::EmptyMemo << "メモを書き込んでください";
    QTest::newRow("no path") << false << good << "x" << dirs::AddStatus::NotSet << notSet;
    QTest::newRow("quotation mark")
            << true << good << "a\"b" << dirs::AddStatus::MemoHasQuote
            << "メモに「\"」（ダブルクォーテーション）は使えません。\n"
               "別の文字に置き換えてから追加してください。";
    QTest::newRow("emoji")
            << true << good << "会\U0001F600議" << dirs::AddStatus::MemoNotEncodable
            << "メモの文字「\U0001F600」はスケジュールファイルに保存できません。\n"
               "別の文字に置き換えてから追加してください。";
    QTest::newRow("euro sign")
            << true << good << "1€" << dirs::AddStatus::MemoNotEncodable
            << "メモの文字「€」はスケジュールファイルに保存できません。\n"
               "別の文字に置き換えてから追加してください。";
    QTest::newRow("invalid bytes in the file")
            << true << QByteArray("\"200012160\x80\xFF\"\r\n") << "x"
            << dirs::AddStatus::FileHasInvalidBytes
            << "スケジュールファイルに読み取れない文字が含まれているため、書き込みを中止しました。\n"
               "%1\nファイルの内容は変更していません。";
    // A rewrite would lose the record on line 3: the reader ends the field of line 2 at the
    // mark that opens it.
    QTest::newRow("record after a stray quotation mark")
            << true << QByteArray("\"200012160a\"\r\n\"memo\r\n\"200012171lost\"\r\n") << "x"
            << dirs::AddStatus::FileHasStrayText
            << "スケジュールファイルの 3 行目に、「\"」の後に続く読み取れない文字があるため、"
               "書き込みを中止しました。\n"
               "%1\nファイルの内容は変更していません。ファイルを直してから、もう一度追加してください。";
    QTest::newRow("yen sign")
            << true << good << "\u00a5500" << dirs::AddStatus::MemoNotEncodable
            << "メモの文字「\u00a5」はスケジュールファイルに保存できません。\n"
               "別の文字に置き換えてから追加してください。";
    // clang-format on
}

void tst_dirs::refusedAddsLeaveTheFile()
{
    QFETCH(bool, pathSet);
    QFETCH(QByteArray, before);
    QFETCH(QString, memo);
    QFETCH(dirs::AddStatus, status);
    QFETCH(QString, message);
    QVERIFY(writeBytes(m_path, before));
    if (!pathSet)
        m_platform.setSchedulePath(QString());

    const dirs::AddResult result
            = flows::addSchedule(m_platform, request(2000, 12, 17, memo, true, "11111"));
    QCOMPARE(result.status, status);
    QCOMPARE(result.repeat, boxes("11111"));
    QCOMPARE(m_platform.messages(), QStringList {message.replace("%1", m_path)});
    QCOMPARE(readBytes(m_path), before);
}

void tst_dirs::injectedFailuresLeaveTheFile_data()
{
    QTest::addColumn<SaveStep>("step");
    QTest::addColumn<Steps>("asked");

    const Steps all {SaveStep::Open, SaveStep::Write, SaveStep::Flush, SaveStep::Commit};
    QTest::newRow("no failure asks every step") << SaveStep::Rename << all;
    QTest::newRow("open") << SaveStep::Open << all.first(1);
    QTest::newRow("write") << SaveStep::Write << all.first(2);
    QTest::newRow("flush") << SaveStep::Flush << all.first(3);
    QTest::newRow("commit") << SaveStep::Commit << all;
}

void tst_dirs::injectedFailuresLeaveTheFile()
{
    QFETCH(SaveStep, step);
    QFETCH(Steps, asked);
    QVERIFY(writeBytes(m_path, oldContent.toLatin1()));

    FailingStep faults(step);
    const dirs::AddResult result = flows::addSchedule(
            m_platform, request(2000, 2, 29, QStringLiteral("new"), true, "11111"), {&faults});
    QCOMPARE(faults.asked, asked);
    if (step == SaveStep::Rename) {
        QCOMPARE(result.status, dirs::AddStatus::Written);
        return;
    }
    QCOMPARE(result.status, dirs::AddStatus::WriteFailed);
    // The boxes show what the add was about to write.
    QCOMPARE(result.repeat, boxes("00010"));
    QCOMPARE(readBytes(m_path), oldContent.toLatin1());
    QCOMPARE(m_platform.messages().size(), 1);
    QVERIFY(m_platform.messages().first().startsWith(
            "スケジュールファイルに書き込めませんでした。\n" + m_path + "\n"));
    QVERIFY(m_platform.messages().first().endsWith("\nファイルの内容は変更していません。"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {nameOfFile});
}

void tst_dirs::realFailuresLeaveTheFile_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<dirs::AddStatus>("status");
    QTest::addColumn<QString>("message"); // %1 is the path, %2 the temporary folder

    const auto failed = dirs::AddStatus::WriteFailed;
    QTest::newRow("folder in the file's place")
            << "folder.txt" << failed
            << "スケジュールファイルに書き込めませんでした。\n%1\n"
               "同じ名前のフォルダがあります。\nファイルの内容は変更していません。";
    QTest::newRow("missing folder")
            << "missing/a.txt" << failed
            << "スケジュールファイルに書き込めませんでした。\n%1\n保存先のフォルダを使えません。\n"
               "%2/"
               "missing\nファイルまたはフォルダがありません。\nファイルの内容は変更していません。";
    QTest::newRow("file under a file") << nameOfFile + "/a.txt" << failed
                                       << "スケジュールファイルに書き込めませんでした。\n%1\n"
                                          "保存先のフォルダを使えません。\n%2/"
                    + nameOfFile
                    + "\nパスの途中がフォルダではありません。\nファイルの内容は変更していません。";
    QTest::newRow("loop of links") << "loop1.txt" << dirs::AddStatus::FileUnreadable
                                   << "スケジュールファイルを読み込めませんでした。\n%"
                                      "1\nシンボリックリンクが循環しています。";
    // An add through one name would leave the other with the old memos.
    QTest::newRow("second name of the file")
            << "hard.txt" << failed
            << "スケジュールファイルに書き込めませんでした。\n%"
               "1\nこのファイルには別の名前（ハードリ"
               "ンク）が 1 個あります。書き込むと別の名前には古い内容が残るため、書き込みを中止しま"
               "した。別の名前の代わりにシンボリックリンクを使ってください。\nファイルの内容は変更"
               "していません。";
    QTest::newRow("name too long for the files beside it")
            << QString(252, u'n') << failed
            << "スケジュールファイルに書き込めませんでした。\n%1\nファイル名が長すぎるため、書き込"
               "みに使うファイルを同じフォルダに作れません。ファイル名を短くしてください。\nファイ"
               "ルの内容は変更していません。";
}

void tst_dirs::realFailuresLeaveTheFile()
{
    QFETCH(QString, relativePath);
    QFETCH(dirs::AddStatus, status);
    QFETCH(QString, message);
    QVERIFY(writeBytes(m_path, oldContent.toLatin1()));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.txt")));
    QVERIFY(QFile::link(QStringLiteral("loop2.txt"), m_dir->filePath("loop1.txt")));
    QVERIFY(QFile::link(QStringLiteral("loop1.txt"), m_dir->filePath("loop2.txt")));
    QCOMPARE(::link(QFile::encodeName(m_path), QFile::encodeName(m_dir->filePath("hard.txt"))), 0);
    const QString path = m_dir->filePath(relativePath);
    m_platform.setSchedulePath(path);

    const dirs::AddResult result = flows::addSchedule(m_platform, request(2000, 12, 17, "x"));
    QCOMPARE(result.status, status);
    QCOMPARE(m_platform.messages(), QStringList {message.arg(path, m_dir->path())});
    QVERIFY(QFileInfo(m_dir->filePath("folder.txt")).isDir());
    QCOMPARE(QFileInfo(m_dir->filePath("loop1.txt")).symLinkTarget(), m_dir->filePath("loop2.txt"));
    QCOMPARE(readBytes(m_path), oldContent.toLatin1());
    // Nothing is left beside them: no lock file, no new file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({"hard.txt", "loop1.txt", "loop2.txt", nameOfFile}));
}

void tst_dirs::shortWriteLeavesTheFile()
{
    // A file size limit makes the system write only part of a block and report no error, as a
    // full disk does; the add must write on, meet the error and keep the old file.
    QByteArray before;
    for (int day = 0; day < 3000; ++day)
        before += QStringLiteral("\"1980%1010memo\"\r\n")
                          .arg(day % 12 + 1, 2, 10, QChar(u'0'))
                          .toLatin1();
    QVERIFY(writeBytes(m_path, before));

    rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const dirs::AddResult result = dirs::addRecords(m_path, request(2000, 12, 17, "x"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(result.status, dirs::AddStatus::WriteFailed);
    QCOMPARE(result.detail, Reason::system(EFBIG));
    QCOMPARE(readBytes(m_path), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {nameOfFile});
}

void tst_dirs::pathLongerThanTheSystemAllows()
{
    // A damaged setting: refused at once, and the message stays short enough to lay out.
    m_platform.setSchedulePath(QString(1 << 20, u'a'));
    QCOMPARE(flows::addSchedule(m_platform, request(2000, 12, 17, "x")).status,
             dirs::AddStatus::FileUnreadable);
    QCOMPARE(m_platform.messages().size(), 1);
    QVERIFY(m_platform.messages().first().size() < 300);
    QVERIFY(m_platform.messages().first().endsWith("ファイル名が長すぎます。"));
}

void tst_dirs::keepsPermissionsAndLinks()
{
    const QString target = m_dir->filePath("real.txt");
    QVERIFY(writeBytes(target, oldContent.toLatin1()));
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    QVERIFY(QFile::link(target, m_path));

    QCOMPARE(dirs::addRecords(m_path, request(2000, 12, 18, "x")).status, dirs::AddStatus::Written);
    QVERIFY(QFileInfo(m_path).isSymLink());
    QCOMPARE(QFileInfo(m_path).symLinkTarget(), target);
    QCOMPARE(readBytes(target), oldContent.toLatin1() + "\"200012181x\"\r\n");
    struct stat info
    { };
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    // Who may read the file may wait for its lock, whatever the umask of the user adding.
    {
        const mode_t umaskBefore = ::umask(077);
        filelock::ScheduleLock lock(target);
        const auto status = lock.acquire(std::chrono::milliseconds(0));
        ::umask(umaskBefore);
        QCOMPARE(status, filelock::ScheduleLock::Status::Locked);
        QCOMPARE(::stat(QFile::encodeName(target + ".lock").constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
    }

    // What killed adds leave beside the file goes with the next add; the user's own files with
    // similar names stay.
    QVERIFY(writeBytes(target + ".rekova-save", "half"));
    QVERIFY(writeBytes(m_dir->filePath(".real.txt.rekova-save-x3Z9q0"), "half"));
    QVERIFY(writeBytes(target + ".keep", "mine"));
    QCOMPARE(dirs::addRecords(m_path, request(2000, 12, 19, "y")).status, dirs::AddStatus::Written);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({"real.txt", "real.txt.keep", "real.txt.rekova-save", nameOfFile}));

    // Root may write a read-only file in a read-only folder; the file stays read-only.
    if (::geteuid() == 0) {
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0444), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0555), 0);
        const auto status = dirs::addRecords(m_path, request(2000, 12, 20, "z")).status;
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0755);
        QCOMPARE(status, dirs::AddStatus::Written);
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0444));
    }
}

void tst_dirs::waitsForTheLock()
{
    QVERIFY(writeBytes(m_path, oldContent.toLatin1()));
    {
        QLockFile held(m_path + ".lock");
        QVERIFY(held.tryLock(0));
        const dirs::AddResult result
                = flows::addSchedule(m_platform, request(2000, 12, 17, "x"),
                                     {.lockWait = std::chrono::milliseconds(50)});
        QCOMPARE(result.status, dirs::AddStatus::FileLocked);
        QCOMPARE(m_platform.messages(),
                 QStringList {"スケジュールファイルは他のプログラムが使用中です。\n" + m_path
                              + "\nしばらくしてからもう一度お試しください。"});
        QCOMPARE(readBytes(m_path), oldContent.toLatin1());
    }

    // A lock file that no running add holds is taken over at once, whatever it holds.
    const QByteArray thisProcess = QByteArray::number(qint64(::getpid())) + "\nrekova\n\n";
    for (const QByteArray &left : {QByteArray("2000000000\nrekova\n\n"), QByteArray(),
                                   QByteArray("\xff\x00garbage"), thisProcess}) {
        QVERIFY(writeBytes(m_path + ".lock", left));
        QCOMPARE(dirs::addRecords(m_path, request(2000, 12, 17, "x"),
                                  {.lockWait = std::chrono::milliseconds(50)})
                         .status,
                 dirs::AddStatus::Written);
        QVERIFY(!QFile::exists(m_path + ".lock"));
    }

    // A lock file with another name is locked as it is: the other file keeps its bytes.
    const QString other = m_dir->filePath("other");
    QVERIFY(writeBytes(other, "private\n"));
    QCOMPARE(::link(QFile::encodeName(other), QFile::encodeName(m_path + ".lock")), 0);
    QCOMPARE(dirs::addRecords(m_path, request(2000, 12, 17, "x")).status, dirs::AddStatus::Written);
    QCOMPARE(readBytes(other), "private\n");
    QVERIFY(QFile::remove(m_path + ".lock"));

    // Something else at the lock's name is refused at once, even a FIFO nobody writes to.
    QCOMPARE(::mkfifo(QFile::encodeName(m_path + ".lock").constData(), 0444), 0);
    QCOMPARE(dirs::addRecords(m_path, request(2000, 12, 17, "y")).status,
             dirs::AddStatus::WriteFailed);
}

// Puts another program's version of the file in its place, by rename, whenever the add is
// about to put its own there: `times` times.
// Another program that puts its own version in the file's place just before the add's does.
class ReplacingStep : public FaultInjector
{
public:
    ReplacingStep(QString path, int times, bool inPlace)
        : m_path(std::move(path)), m_times(times), m_inPlace(inPlace)
    { }
    bool fails(SaveStep step) override
    {
        if (step != SaveStep::Commit || m_times-- <= 0)
            return false;
        if (m_inPlace) {
            // As a file replaced twice that gets back the inode number read, within one tick
            // of the clock and with the same size.
            writeBytes(m_path, "\"200012160OLD\"\r\n\"200012171before\"\r\n");
        } else {
            writeBytes(m_path + ".sync", "\"200012180synced\"\r\n");
            std::rename(QFile::encodeName(m_path + ".sync"), QFile::encodeName(m_path));
        }
        return false;
    }

private:
    QString m_path;
    int m_times;
    bool m_inPlace;
};

void tst_dirs::deletesAndTakesBack_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("toDelete");
    QTest::addColumn<deletion::Status>("status");
    QTest::addColumn<QByteArray>("after");
    // Written by another program between the delete and its undo; "" for none.
    QTest::addColumn<QByteArray>("changedSince");

    // Lines as a hand edit leaves them: unquoted, LF alone, two fields on one line.
    const QByteArray file("\"200012160old\"\r\nhand\n\"200012171a\",\"200012171b\"\r\n"
                          "\"200012180c\"\r\n\"200012180c\"\r\n");
    const QByteArray none;
    // clang-format off
    QTest::newRow("one record: every other byte stays")
            << file << QStringList {"200012160old"} << deletion::Status::Deleted
            << QByteArray("hand\n\"200012171a\",\"200012171b\"\r\n\"200012180c\"\r\n\"200012180c\"\r\n") << none;
    QTest::newRow("several, one of two equal, one of a line of two")
            << file << QStringList {"200012180c", "200012171b"} << deletion::Status::Deleted
            << QByteArray("\"200012160old\"\r\nhand\n\"200012171a\",\"200012180c\"\r\n") << none;
    QTest::newRow("changed meanwhile: nothing deleted")
            << file << QStringList {"200012160old", "200012160gone"} << deletion::Status::Changed
            << file << none;
    QTest::newRow("text after a closing quotation mark: refused")
            << QByteArray("\"200012160a\"x\r\n") << QStringList {"200012160a"}
            << deletion::Status::FileHasStrayText << QByteArray("\"200012160a\"x\r\n") << none;
    QTest::newRow("not CP932: refused")
            << QByteArray("\"200012160a\"\r\n\"200012170\x80\"\r\n") << QStringList {"200012160a"}
            << deletion::Status::FileHasInvalidBytes
            << QByteArray("\"200012160a\"\r\n\"200012170\x80\"\r\n") << none;
    QTest::newRow("undo after another change: refused")
            << file << QStringList {"200012160old"} << deletion::Status::Deleted
            << QByteArray("\"200012190new\"\r\n") << QByteArray("\"200012190new\"\r\n");
    // clang-format on
}

void tst_dirs::deletesAndTakesBack()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, toDelete);
    QFETCH(deletion::Status, status);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, changedSince);
    QVERIFY(writeBytes(m_path, before));
    history::UndoHistory undo;
    StoreOptions options;
    options.recorded = [&](const StoreStep &step) { undo.record(step); };
    const deletion::Result result = deletion::deleteRecords(m_path, toDelete, options);
    QCOMPARE(result.status, status);
    if (status != deletion::Status::Deleted) {
        QCOMPARE(readBytes(m_path), after);
        QVERIFY(undo.isEmpty());
        return;
    }
    QCOMPARE(result.written, readBytes(m_path));
    if (!changedSince.isEmpty())
        QVERIFY(writeBytes(m_path, changedSince));
    QCOMPARE(readBytes(m_path), after);
    const history::UndoResult undone = undo.undo();
    QCOMPARE(undone.status,
             changedSince.isEmpty() ? history::Status::Undone : history::Status::Changed);
    QCOMPARE(readBytes(m_path), changedSince.isEmpty() ? before : changedSince);
    QCOMPARE(undo.undo().status, history::Status::Nothing);
}

void tst_dirs::takesBackAddsAndSetAsides()
{
    history::UndoHistory undo;
    StoreOptions options;
    options.recorded = [&](const StoreStep &step) { undo.record(step); };
    const QByteArray first("\"200012170x\"\r\n");
    QCOMPARE(dirs::addRecords(m_path, request(2000, 12, 17, "x", false), options).status,
             dirs::AddStatus::Written);
    QCOMPARE(dirs::addRecords(m_path, request(2000, 12, 18, "y", false), options).status,
             dirs::AddStatus::Written);
    QCOMPARE(setaside::setAside(m_path, options).status, setaside::Status::Renamed);
    // Back, newest first: the set-aside, then each add.
    QCOMPARE(undo.undo().status, history::Status::Undone);
    QCOMPARE(readBytes(m_path), first + "\"200012180y\"\r\n");
    QVERIFY(!QFile::exists(setaside::backupName(m_path)));
    QCOMPARE(undo.undo().status, history::Status::Undone);
    QCOMPARE(readBytes(m_path), first);
    QCOMPARE(undo.undo().status, history::Status::Undone);
    QCOMPARE(readBytes(m_path), QByteArray());

    // A set-aside is not taken back over a new memo file.
    QVERIFY(writeBytes(m_path, first));
    QCOMPARE(setaside::setAside(m_path, options).status, setaside::Status::Renamed);
    QVERIFY(writeBytes(m_path, "\"200012190new\"\r\n"));
    QCOMPARE(undo.undo().status, history::Status::Changed);
    QCOMPARE(readBytes(m_path), QByteArray("\"200012190new\"\r\n"));
    QCOMPARE(readBytes(setaside::backupName(m_path)), first);
}

void tst_dirs::replacedWhileAddingIsReadAgain_data()
{
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<dirs::AddStatus>("status");
    QTest::addColumn<QByteArray>("after");
    const QByteArray synced("\"200012180synced\"\r\n");
    QTest::newRow("once: added to the new version")
            << 1 << false << dirs::AddStatus::Written << "\"200012171x\"\r\n" + synced;
    QTest::newRow("every time: refused") << 3 << false << dirs::AddStatus::WriteFailed << synced;
    QTest::newRow("same inode, same size: added to the new version")
            << 1 << true << dirs::AddStatus::Written
            << QByteArray("\"200012160OLD\"\r\n\"200012171x\"\r\n");
}

void tst_dirs::replacedWhileAddingIsReadAgain()
{
    QFETCH(int, times);
    QFETCH(bool, inPlace);
    QFETCH(dirs::AddStatus, status);
    QFETCH(QByteArray, after);
    QVERIFY(writeBytes(m_path, oldContent.toLatin1()));
    ReplacingStep sync(m_path, times, inPlace);
    const dirs::AddResult result = dirs::addRecords(m_path, request(2000, 12, 17, "x"), {&sync});
    QCOMPARE(result.status, status);
    QCOMPARE(readBytes(m_path), after);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList {nameOfFile});
}

void tst_dirs::linkOfAnotherUserInASharedFolder()
{
    if (::geteuid() != 0)
        QSKIP("needs root to give a link to another user");
    // The user's own file, and a link to it that another user put in a folder like /tmp.
    const QString own = m_dir->filePath("own.txt");
    QVERIFY(writeBytes(own, oldContent.toLatin1()));
    const QString shared = m_dir->filePath("shared");
    QVERIFY(QDir().mkdir(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString link = shared + "/" + nameOfFile;
    QVERIFY(QFile::link(own, link));
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

    m_platform.setSchedulePath(link);
    QCOMPARE(flows::addSchedule(m_platform, request(2000, 12, 17, "x")).status,
             dirs::AddStatus::FileUnreadable);
    QCOMPARE(flows::setAsideAndTell(m_platform).status, setaside::Status::Failed);
    const QString why = link
            + " は、誰でも書き込めるフォルダにある他のユーザーのシンボリックリンクです。安全のため"
              "、"
              "このリンクの先は読み書きしません。";
    QCOMPARE(m_platform.messages(),
             QStringList({"スケジュールファイルを読み込めませんでした。\n" + link + "\n" + why,
                          "スケジュールファイルを改名できませんでした。\n" + link + "\n→ " + shared
                                  + "/ｽｹｼﾞｭｰﾙ.bak\n" + why
                                  + "\nどちらのファイルも変更していません。"}));
    QCOMPARE(readBytes(own), oldContent.toLatin1());
    // Nor is the file read through it to show its memos, or merged as a sync tool's copy into
    // a file that others may read.
    const schedulefile::Bytes shown = schedulefile::readBytes(link);
    QCOMPARE(shown.status, schedulefile::Status::Unreadable);
    QCOMPARE(shown.error, Reason::named(Reason::Kind::LinkNotFollowed, link));
    const QString mine = m_dir->filePath("mine.txt");
    QVERIFY(writeBytes(mine, QByteArray()));
    QCOMPARE(conflictcopy::merge(mine, link).status, conflictcopy::Status::CopyUnreadable);
    QCOMPARE(readBytes(mine), QByteArray());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), (QStringList {"mine.txt", "own.txt"}));
    QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList {nameOfFile});
}

void tst_dirs::reasonsInWords_data()
{
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("words");
    const QString lock = QStringLiteral("/memo/ｽｹｼﾞｭｰﾙ.txt.lock");
    // clang-format off
    QTest::newRow("none") << Reason() << QString();
    QTest::newRow("errno") << Reason::system(ENOSPC) << "ディスクの空き容量が足りません。";
    QTest::newRow("line of stray text") << Reason::counted(Reason::Kind::Line, 12) << "12";
    QTest::newRow("character") << Reason::named(Reason::Kind::Unencodable, "😀") << "😀";
    QTest::newRow("other names of the file") << Reason::counted(Reason::Kind::FileHasOtherNames, 2)
            << "このファイルには別の名前（ハードリンク）が 2 個あります。書き込むと別の名前には古い内容"
               "が残るため、書き込みを中止しました。別の名前の代わりにシンボリックリンクを使ってください。";
    QTest::newRow("other names of a copy") << Reason::counted(Reason::Kind::CopyHasOtherNames, 1)
            << "このファイルには別の名前（ハードリンク）が 1 個あります。";
    QTest::newRow("lock of another user, in the folder")
            << Reason::named(Reason::Kind::LockNotOpened, lock, EACCES).inFolder("/memo")
            << "保存先のフォルダを使えません。\n/memo\nロックファイル " + lock
                    + " を開けません。アクセスが拒否されました。";
    // clang-format on
}

void tst_dirs::reasonsInWords()
{
    QFETCH(Reason, reason);
    QFETCH(QString, words);
    QCOMPARE(messages::reasonText(reason), words);
}

QTEST_APPLESS_MAIN(tst_dirs)
#include "tst_dirs.moc"
