/*
 * Table-driven Qt Test cases for text helpers: sizes, clock times, dates, image choice by device,
 * document paths, HTML to plain text and film titles. Qt Test pairs a slot with its "_data" twin,
 * which fills a table, and runs the slot once per row, reading the columns back with QFETCH. The
 * set-up slot runs before the others and points the data root, the user defaults and the time zone
 * at known values, which the date, language and path cases depend on. Device kind and user
 * defaults are shared by the whole process, so the cases that change them put them back.
 */
#include "core/base/DataRoot.h"
#include "core/base/HTMLString.h"
#include "core/base/JXDateFormater.h"
#include "core/base/UserDefaults.h"
#include "core/device/DeviceProfile.h"
#include "core/model/FilmTitle.h"
#include "core/model/JXGetPath.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// new check therefore needs only a slot, plus a "_data" slot of the same base name if it takes
// rows.
class TestTextHelpers : public QObject
{
    Q_OBJECT

private:
    // Holds the data written during the run. The folder is removed when the test object is
    // destroyed, so it has to outlive the last slot that uses a path in it.
    QTemporaryDir m_home;

private Q_SLOTS:
    // Environment first, reload second: both reload() calls come after VOD_HOME is set so that
    // they work from the temporary folder. A failed QVERIFY here stops the whole run before any
    // case executes.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("VOD_HOME", m_home.path().toUtf8());
        // Five hours west of UTC, no summer time: local and UTC dates differ near midnight.
        qputenv("TZ", "EST5");
        // The C library keeps the zone it has already read, so the new TZ value is made current
        // explicitly.
        tzset();
        DataRoot::reload();
        UserDefaults::reload();
    }

    void sizes_data()
    {
        // Qt Test checks the type of each streamed value against its column, hence the qint64
        // casts in the rows below. Plain string literals are fine for QString columns, since
        // QTestData converts them.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Zero and negative counts share the "--" text, down to the lowest qint64.
        QTest::newRow("0") << qint64(0) << "--";
        QTest::newRow("negative") << qint64(-5) << "--";
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "--";
        QTest::newRow("1") << qint64(1) << "1 Bytes";
        QTest::newRow("1023") << qint64(1023) << "1023 Bytes";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        // The unit is chosen before rounding: 1048575 is below 1024 * 1024, so it stays in KB, and
        // 1023.999 then rounds to 1024.0 instead of moving up to 1.0 MB.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("1073741823") << qint64(1073741823) << "1024.0 MB";
        QTest::newRow("1073741824") << qint64(1073741824) << "1.0 G";
        QTest::newRow("5.5 G") << qint64(5905580032) << "5.5 G";
        // G is the largest unit, so huge values just grow: about 2^63 / 2^30 = 2^33 = 8589934592.
        QTest::newRow("highest") << std::numeric_limits<qint64>::max() << "8589934592.0 G";
    }

    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(JXGetPath::getNumberFormattedWithSize(bytes), text);
    }

    void durations_data()
    {
        QTest::addColumn<float>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0f << "0:00:00";
        // Fractions of a second are cut off, not rounded; rounding 59.9 would give 0:01:00.
        QTest::newRow("59.9") << 59.9f << "0:00:59";
        QTest::newRow("65") << 65.0f << "0:01:05";
        QTest::newRow("3600") << 3600.0f << "1:00:00";
        QTest::newRow("3725") << 3725.0f << "1:02:05";
        // Hours are not wrapped into days: 108000 / 3600 = 30.
        QTest::newRow("30 hours") << 108000.0f << "30:00:00";
        // Negative, NaN and infinite input all give the zero clock text.
        QTest::newRow("negative") << -65.0f << "0:00:00";
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << "0:00:00";
        QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << "0:00:00";
        // A finite value whose hour count does not fit an int is held at the int maximum, with
        // minutes and seconds shown as zero.
        QTest::newRow("beyond the hour range") << 1e30f << "2147483647:00:00";
    }

    void durations()
    {
        QFETCH(float, seconds);
        QFETCH(QString, text);
        QCOMPARE(JXGetPath::durationToString(seconds), text);
    }

    void minutes_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // The result is whole minutes only, padded to two digits and with the remainder dropped:
        // 125 / 60 gives "02". From 100 minutes on the text simply gets wider.
        QTest::newRow("59") << 59 << "00";
        QTest::newRow("60") << 60 << "01";
        QTest::newRow("125") << 125 << "02";
        QTest::newRow("6000") << 6000 << "100";
    }

    void minutes()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(JXGetPath::valueToTime(seconds), text);
    }

    void timeOfDay_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("seconds");
        // Seconds come back as text with six decimals: 1 * 3600 + 2 * 60 + 5 = 3725.
        QTest::newRow("01:02:05") << "01:02:05"
                                  << "3725.000000";
        QTest::newRow("player clock 0:12:34") << "0:12:34"
                                              << "754.000000";
        QTest::newRow("23:59:59") << "23:59:59"
                                  << "86399.000000";
        QTest::newRow("midnight") << "00:00:00"
                                  << "0.000000";
        // From here on the text is not a valid time of day, and the answer is the same "0.000000"
        // that midnight gives. A caller cannot tell the two apart from the result.
        QTest::newRow("hour 24") << "24:00:00"
                                 << "0.000000";
        QTest::newRow("minute 60") << "00:60:00"
                                   << "0.000000";
        QTest::newRow("trailing text") << "01:02:05x"
                                       << "0.000000";
        QTest::newRow("two fields") << "01:02"
                                    << "0.000000";
        QTest::newRow("empty") << ""
                               << "0.000000";
    }

    // The round trip is skipped for zero results, because a rejected text such as "24:00:00" could
    // not come back from 0 seconds. Both sides are padded to eight characters since
    // durationToString() writes a one-digit hour: 754 gives "0:12:34", compared as "00:12:34".
    // Whole seconds of one day fit a float exactly, so toFloat() loses nothing here.
    void timeOfDay()
    {
        QFETCH(QString, time);
        QFETCH(QString, seconds);
        QCOMPARE(JXGetPath::timeToStringValue(time), seconds);
        // The two player helpers meet: a clock text reads back as its seconds.
        if (seconds != "0.000000")
            QCOMPARE(JXGetPath::durationToString(seconds.toFloat()).rightJustified(8, '0'),
                     time.rightJustified(8, '0'));
    }

    void dates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // The kind picks the layout: 0 is day first, 1 is year first, and 2 and -1 add the time.
        // These texts are in UTC; under the zone set in initTestCase(), second 0 would otherwise
        // fall on 31 December 1969.
        QTest::newRow("kind 0 at 0") << 0 << 0.0 << "01-01-1970";
        QTest::newRow("kind 1 at 0") << 1 << 0.0 << "1970-01-01";
        QTest::newRow("kind 2") << 2 << 1449878400.5 << "2015-12-12 00:00:00";
        QTest::newRow("kind -1") << -1 << 86399.0 << "1970-01-01 23:59:59";
        // Half a second before the epoch belongs to the previous day, so the value must be rounded
        // down; cutting towards zero would give 01-01-1970.
        QTest::newRow("before 1970") << 0 << -0.5 << "31-12-1969";
        // A value that cannot be shown as a date gives this fixed message rather than an empty
        // text.
        QTest::newRow("not a number") << 0 << std::nan("") << "Can not load your information";
        QTest::newRow("beyond year 9999") << 0 << 1e15 << "Can not load your information";
    }

    void dates()
    {
        QFETCH(int, kind);
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(JXDateFormater::dateFormat(kind, seconds), text);
    }

    // Unlike dateFormat(), this helper uses local time. Midnight UTC on 12 December 2015 minus
    // five hours is 19:00 on the 11th, so the case fails if the zone was not set up first.
    void commentTimes()
    {
        QCOMPARE(JXDateFormater::timeStampToTimezone(0), QStringLiteral("19:00:00 31/12/1969"));
        QCOMPARE(JXDateFormater::timeStampToTimezone(1449878400),
                 QStringLiteral("19:00:00 11/12/2015"));
    }

    void imageByDevice_data()
    {
        QTest::addColumn<QByteArray>("images");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("pad");
        // The rows fix the order of preference. A phone takes 640 before 960, and 480 before 320.
        // A tablet takes 960 before 640 and 640 before 320, but prefers 320 to 480.
        QTest::newRow("320 and 640") << QByteArray(R"({"320":"a","640":"b"})") << "b"
                                     << "b";
        QTest::newRow("320 and 480") << QByteArray(R"({"320":"a","480":"c"})") << "c"
                                     << "a";
        QTest::newRow("960 and 640") << QByteArray(R"({"960":"d","640":"b"})") << "b"
                                     << "d";
        // "original" serves both kinds when no sized image is there.
        QTest::newRow("original only") << QByteArray(R"({"original":"o"})") << "o"
                                       << "o";
        // A size the helper does not look for counts as no image, and so does a value that is not
        // an object; both give an empty text.
        QTest::newRow("none") << QByteArray(R"({"1080":"x"})") << ""
                              << "";
        QTest::newRow("not an object") << QByteArray(R"(["a"])") << ""
                                       << "";
    }

    void imageByDevice()
    {
        QFETCH(QByteArray, images);
        QFETCH(QString, phone);
        QFETCH(QString, pad);
        // Wrapping the row in an object lets objects and arrays alike be pulled out as a
        // QJsonValue, the type the helper takes.
        const QJsonValue value
            = QJsonDocument::fromJson("{\"v\":" + images + "}").object().value("v");
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        QCOMPARE(JXGetPath::getLinkImageFromArray(value), phone);
        DeviceProfile::setKind(DeviceProfile::Kind::Tablet);
        QCOMPARE(JXGetPath::getLinkImageFromArray(value), pad);
        // The kind is process-wide, so the phone setting is restored for whatever runs next.
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
    }

    // Without a stored language list the answer is "vi"; otherwise the stored entry decides. The
    // key is removed first so that the default is really tested, and last so that "en" does not
    // leak into later cases.
    void language()
    {
        UserDefaults::remove("AppleLanguages");
        QCOMPARE(JXGetPath::getLangFromDefault(), QStringLiteral("vi"));
        UserDefaults::setValue("AppleLanguages", QStringList { "en" });
        QCOMPARE(JXGetPath::getLangFromDefault(), QStringLiteral("en"));
        UserDefaults::remove("AppleLanguages");
    }

    void documentsPaths_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("relative"); // empty: refused
        QTest::newRow("file") << "7.jpg"
                              << "7.jpg";
        QTest::newRow("sub folder") << "subtitles/7.srt"
                                    << "subtitles/7.srt";
        // Dot segments are resolved before the check, so a path that steps up but stays inside the
        // folder is accepted in its shortened form.
        QTest::newRow("dot segments inside") << "a/../7.jpg"
                                             << "7.jpg";
        QTest::newRow("parent") << "../7.jpg"
                                << "";
        // One step up cancels "a", the second leaves the documents folder, so the path is refused.
        QTest::newRow("deep parent") << "a/../../defaults.ini"
                                     << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        QTest::newRow("backslash") << "..\\7.jpg"
                                   << "";
        // A component has to name something below the folder; one that resolves to the folder
        // itself is refused like an empty one.
        QTest::newRow("the folder itself") << "."
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void documentsPaths()
    {
        QFETCH(QString, component);
        QFETCH(QString, relative);
        const QString path = JXGetPath::databasePathWithPathComponent(component);
        QCOMPARE(path, relative.isEmpty() ? QString() : DataRoot::documentsPath() + '/' + relative);
        // Checks the prefix against the temporary folder directly, so a wrong
        // DataRoot::documentsPath() cannot satisfy both sides of the comparison above.
        QVERIFY(path.isEmpty()
                || path.startsWith(QDir(m_home.path()).absolutePath() + "/Documents/"));
    }

    void htmlToText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Whether a tag leaves a blank depends on its name: br and the closing b and span vanish,
        // in either letter case, while a closing p or a nameless closing tag turns into one blank.
        QTest::newRow("br joins") << "one<br>two"
                                  << "onetwo";
        QTest::newRow("closing p is a blank") << "<p>one</p><p>two</p>"
                                              << "one two ";
        QTest::newRow("closing b joins") << "<b>one</b>two"
                                         << "onetwo";
        QTest::newRow("closing span joins") << "<span>one</SPAN>two"
                                            << "onetwo";
        QTest::newRow("closing tag without name") << "one</ >two"
                                                  << "one two";
        // The blank comes before the closing tag's ">" is read, so a last "</p>" leaves one.
        QTest::newRow("blank before the last closing tag") << "<p>one</p>"
                                                           << "one ";
        QTest::newRow("nothing after a closing tag name") << "one</p"
                                                          << "one";
        // Runs of blanks, tabs and carriage returns shrink to one blank, whereas a line feed is
        // kept as it is.
        QTest::newRow("blanks and tabs") << "one \t  two\r three"
                                         << "one two three";
        QTest::newRow("line feed stays") << "one\ntwo"
                                         << "one\ntwo";
        QTest::newRow("comment dropped") << "one<!-- a <b>note</b> -->two"
                                         << "onetwo";
        // A comment or tag that never closes swallows the rest of the text.
        QTest::newRow("unclosed comment") << "one<!-- two"
                                          << "one";
        QTest::newRow("unclosed tag") << "one<p class='x' two"
                                      << "one";
        QTest::newRow("leading blanks") << "   one"
                                        << "one";
        // Entities are decoded as part of the conversion: named, decimal and hexadecimal,
        // including characters beyond the 16-bit range.
        QTest::newRow("entities") << "Tom &amp; Jerry &lt;3 &#34;hay&#34; &#x1F600; &eacute;"
                                  << QString::fromUtf8("Tom & Jerry <3 \"hay\" \U0001F600 é");
        QTest::newRow("demo description")
            << QString::fromUtf8("<p><b>Film</b> (2015) – Action, Drama. A story.</p>")
            << QString::fromUtf8("Film (2015) – Action, Drama. A story. ");
    }

    void htmlToText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HTMLString::stringByConvertingHTMLToPlainTextWithOutBr(html), text);
    }

    void entities_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("named") << "&quot;&apos;&nbsp;&hellip;&thetasym;"
                               << QString::fromUtf8("\"'\u00a0…ϑ");
        QTest::newRow("decimal and hex") << "&#39;&#X41;&#x0041;"
                                         << "'AA";
        // What cannot be decoded is passed through unchanged, not dropped. An entity also needs
        // its semicolon, so a bare "&amp" stays.
        QTest::newRow("unknown name") << "&bogus; &amp"
                                      << "&bogus; &amp";
        // Names are matched by exact case, although the hexadecimal marker may be x or X.
        QTest::newRow("case matters") << "&AMP;"
                                      << "&AMP;";
        // Zero, a lone surrogate, a value above 0x10FFFF and a number too large for 32 bits are
        // not characters, so their source text is kept.
        QTest::newRow("not a character") << "&#0;&#xD800;&#x110000;&#99999999999;"
                                         << "&#0;&#xD800;&#x110000;&#99999999999;";
        // Only plain digits are accepted after the marker; a sign or a blank spoils the entity.
        QTest::newRow("signs and blanks") << "&#+65;&#x 41;&#-1;"
                                          << "&#+65;&#x 41;&#-1;";
        QTest::newRow("empty bodies") << "&;&#;&#x;"
                                      << "&;&#;&#x;";
    }

    void entities()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HTMLString::stringByDecodingHTMLEntities(html), text);
    }

    // A film's title as every screen shows it: a part the service left empty goes
    // with its separator.
    void filmTitles_data()
    {
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("season");
        QTest::addColumn<QString>("episode");
        QTest::addColumn<QString>("title");
        QTest::newRow("both names, year") << "Burning Island"
                                          << "Đảo rực cháy"
                                          << "2014" << 0 << ""
                                          << "Burning Island - Đảo rực cháy (2014)";
        // Names are joined with " - ", the year follows in brackets, and a colon leads to the
        // season and episode. Season 0 means there is no season to show.
        QTest::newRow("english only, series") << "Burning Island"
                                              << ""
                                              << "2014" << 4 << "Tập 2"
                                              << "Burning Island (2014): S4, Tập 2";
        QTest::newRow("vietnamese only, episode") << ""
                                                  << "Đảo rực cháy"
                                                  << "2014" << 0 << "Tập 2"
                                                  << "Đảo rực cháy (2014): Tập 2";
        QTest::newRow("both, series, no year") << "Island"
                                               << "Đảo"
                                               << "" << 2 << "Tập 1"
                                               << "Island - Đảo: S2, Tập 1";
        QTest::newRow("no names, year") << ""
                                        << ""
                                        << "2014" << 0 << ""
                                        << "(2014)";
        // With nothing before it the colon goes too, so the text starts directly at "S3".
        QTest::newRow("no names, no year, series") << ""
                                                   << ""
                                                   << "" << 3 << "Tập 5"
                                                   << "S3, Tập 5";
        QTest::newRow("series, no episode name") << "Island"
                                                 << ""
                                                 << "" << 1 << ""
                                                 << "Island: S1";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << 0 << ""
                                 << "";
    }
    void filmTitles()
    {
        QFETCH(QString, en);
        QFETCH(QString, vi);
        QFETCH(QString, year);
        QFETCH(int, season);
        QFETCH(QString, episode);
        QFETCH(QString, title);
        QCOMPARE(FilmTitle::withEpisode(en, vi, year, season, episode), title);
        // Without season and episode the two functions must agree, so these rows check names()
        // against the same expected title.
        if (season == 0 && episode.isEmpty())
            QCOMPARE(FilmTitle::names(en, vi, year), title);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_text_helpers.moc"
