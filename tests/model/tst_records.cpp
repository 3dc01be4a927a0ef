/*
 * Pins down how the model records read JSON from the service: text, truth and number forms,
 * missing or wrongly shaped values, list building, and the conversion back to dictionaries. The
 * _data functions hold tables of cases, most of them single-quoted JSON; the test of the same name
 * without the suffix builds a record from a row and compares its getters. Other tests build their
 * records in place, and two near the end run real answers of the demo service through the same
 * classes. The service is started once for the whole run.
 */
#include "model/ModelTestUtil.h"
#include "support/DemoService.h"
#include "support/TestUtil.h"

#include "core/api/JXAPIEngineer.h"
#include "core/api/JXCommentObject.h"
#include "core/device/DeviceProfile.h"
#include "core/model/BannerHeaderObject.h"
#include "core/model/CollectionObject.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/FilmObject.h"
#include "core/model/JXBannerObject.h"
#include "core/model/JXMyRecentObject.h"
#include "core/model/ServiceText.h"
#include "core/store/JXConvertObjectHelper.h"
#include "core/store/JXMyFavoriteObject.h"

#include <QJsonArray>
#include <QTest>

#include <limits>

namespace {

const QString kT = QStringLiteral("?access_token={access_token}&lang={lang}&build={build_index}");
constexpr int kNothing = -1; // a builder that gives no list at all

// Keeps a missing list apart from an empty one: no list gives -1, an empty list gives 0.
template<typename T> int countOf(const std::optional<RecordList<T>> &list)
{
    return list ? int(list->size()) : kNothing;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private:
    DemoService m_demo;

    // One signed answer from the demo service.
    QJsonObject answer(const QString &path, const JXParams &params = {})
    {
        return signedAnswer(path + kT, params);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        JXAPIEngineer::sharedInstance().reloadSettings();
    }

    // The device kind is shared by the whole process and coverByDevice leaves it on tablet, so it
    // is put back after each test and each data row.
    void cleanup() { DeviceProfile::setKind(DeviceProfile::Kind::Phone); }

    // The text form, truth and integer reading every getter family uses.
    void getterReadings_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("truth");
        QTest::addColumn<int>("integer");
        const int maxInt = std::numeric_limits<int>::max();
        const int minInt = std::numeric_limits<int>::min();
        QTest::newRow("whole number") << QByteArray("2015") << true << "2015" << true << 2015;
        // Integers are cut toward zero, not rounded or floored: 7.5 gives 7 and -3.9 gives -3.
        QTest::newRow("fraction") << QByteArray("7.5") << true << "7.5" << true << 7;
        QTest::newRow("negative fraction") << QByteArray("-3.9") << true << "-3.9" << true << -3;
        QTest::newRow("zero") << QByteArray("0") << true << "0" << false << 0;
        // Truth is judged on the number itself: 0.25 is not zero and so is true, though its
        // integer reading is 0.
        QTest::newRow("small fraction") << QByteArray("0.25") << true << "0.25" << true << 0;
        // Out of range numbers stop at the int limits: 12345678901 is above 2147483647 and reads
        // as that limit, while the text keeps all its digits.
        QTest::newRow("large number")
            << QByteArray("12345678901") << true << "12345678901" << true << maxInt;
        QTest::newRow("large negative")
            << QByteArray("-1e12") << true << "-1000000000000" << true << minInt;
        // Text is handed back untouched, blanks and sign included. For the integer, leading
        // blanks, one sign and leading zeros are accepted, so ' +007' gives 7.
        QTest::newRow("text +007") << QByteArray("' +007'") << true << " +007" << true << 7;
        QTest::newRow("text -0") << QByteArray("'-0'") << true << "-0" << false << 0;
        QTest::newRow("text 0") << QByteArray("'0'") << true << "0" << false << 0;
        QTest::newRow("text 12abc") << QByteArray("'  12abc'") << true << "  12abc" << true << 12;
        // Words can be true without being numbers: yes and T are true, no is false, and all three
        // read as 0.
        QTest::newRow("text yes") << QByteArray("'yes'") << true << "yes" << true << 0;
        QTest::newRow("text T") << QByteArray("'T'") << true << "T" << true << 0;
        QTest::newRow("text no") << QByteArray("'no'") << true << "no" << false << 0;
        // Only one sign is accepted. After the plus comes a minus instead of a digit, so the value
        // is false and reads as 0.
        QTest::newRow("text +-1") << QByteArray("'+-1'") << true << "+-1" << false << 0;
        QTest::newRow("text overflow")
            << QByteArray("'99999999999'") << true << "99999999999" << true << maxInt;
        QTest::newRow("text negative overflow")
            << QByteArray("'-99999999999'") << true << "-99999999999" << true << minInt;
        // Empty text is still a present value, so getters return it and not their fallback.
        QTest::newRow("empty text") << QByteArray("''") << true << "" << false << 0;
        QTest::newRow("true") << QByteArray("true") << true << "1" << true << 1;
        QTest::newRow("false") << QByteArray("false") << true << "0" << false << 0;
        QTest::newRow("object") << QByteArray("{'a':1}") << true
                                << QString::fromUtf8(jsonText("{'a':1}")) << false << 0;
        QTest::newRow("null") << QByteArray("null") << false << "" << false << 0;
        QTest::newRow("absent") << QByteArray("absent") << false << "" << false << 0;
    }

    void getterReadings()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(bool, truth);
        QFETCH(int, integer);
        const QJsonObject object = objectWith("v", value);

        // objectWith() inserts a null as a real value, so raw() has to turn it into undefined
        // itself for the null row to pass.
        QCOMPARE(JsonValue::raw(object, "v").isUndefined(), !present);
        QCOMPARE(JsonValue::optionalText(object, "v"),
                 present ? std::optional<QString>(text) : std::nullopt);
        QCOMPARE(JsonValue::text(object, "v", "fallback"),
                 present ? text : QStringLiteral("fallback"));
        QCOMPARE(JsonValue::flag(object, "v"), truth);
        QCOMPARE(JsonValue::integer(object, "v"), integer);

        // The same readings through record getters of each family.
        QCOMPARE(FilmObject(objectWith("year", value)).getYear(), present ? text : QString());
        // The fallback belongs to the getter: for a missing value getYear() gives empty text,
        // getTotalEpisode() gives 0 as text, and getFilmID() gives no value at all.
        QCOMPARE(FilmObject(objectWith("total_episode", value)).getTotalEpisode(),
                 present ? text : "0");
        QCOMPARE(FilmObject(objectWith("id", value)).getFilmID().has_value(), present);
        // DetailFilmObject reads its detail fields from the object under data, so the value is
        // wrapped one level deeper here.
        QJsonObject detail;
        detail.insert("data", objectWith("tv_show", value));
        QCOMPARE(DetailFilmObject(detail).isTVshow(), truth);
        QCOMPARE(CollectionObject(objectWith("ads", value)).getAds(), truth);
    }

    void objectState_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("state");
        QTest::addColumn<bool>("emptyObject");
        // The state is false only when error_code reads as a nonzero integer. Thus 0.5 is cut to 0
        // and 'none' has no digits, both leaving it true, while ' -2x' reads as -2 and true reads
        // as 1, both making it false.
        QTest::newRow("no error_code") << QByteArray("{'code':0}") << true << false;
        QTest::newRow("error_code 0") << QByteArray("{'error_code':0}") << true << false;
        QTest::newRow("error_code '0'") << QByteArray("{'error_code':'0'}") << true << false;
        QTest::newRow("error_code text") << QByteArray("{'error_code':'none'}") << true << false;
        QTest::newRow("error_code null") << QByteArray("{'error_code':null}") << true << false;
        QTest::newRow("error_code 0.5") << QByteArray("{'error_code':0.5}") << true << false;
        QTest::newRow("error_code 5") << QByteArray("{'error_code':5}") << false << false;
        QTest::newRow("error_code '5'") << QByteArray("{'error_code':'5'}") << false << false;
        QTest::newRow("error_code ' -2x'") << QByteArray("{'error_code':' -2x'}") << false << false;
        QTest::newRow("error_code true") << QByteArray("{'error_code':true}") << false << false;
        // A value that is not an object becomes an empty object, which has no error_code and
        // therefore a true state. The array row shows that an error_code inside an element is not
        // looked for.
        QTest::newRow("no value") << QByteArray("absent") << true << true;
        QTest::newRow("a text") << QByteArray("'text'") << true << true;
        QTest::newRow("an array") << QByteArray("[{'error_code':5}]") << true << true;
    }

    void objectState()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, state);
        QFETCH(bool, emptyObject);
        const BaseObjectData data(jsonValue(record));
        QCOMPARE(data.objectState(), state);
        QCOMPARE(data.objectDict().isEmpty(), emptyObject);
    }

    void imagesByWidth_data()
    {
        QTest::addColumn<QByteArray>("images");
        QTest::addColumn<QString>("poster");
        QTest::addColumn<QString>("cover");
        // The two getters choose from the same set of widths by different rules. The poster takes
        // 480 here, and the cover passes it over for the original.
        QTest::newRow("480 and original") << QByteArray("{'480':'a','original':'b'}") << "a"
                                          << "b";
        QTest::newRow("original only") << QByteArray("{'original':'b'}") << "b"
                                       << "b";
        QTest::newRow("480 and 960") << QByteArray("{'480':'a','960':'c'}") << "a"
                                     << "c";
        // With neither 480, 960 nor original present, both getters take 320 ahead of 640, whatever
        // the order in the text.
        QTest::newRow("320 and 640") << QByteArray("{'640':'q','320':'p'}") << "p"
                                     << "p";
        // A width whose entry is null counts as missing, so the choice moves on to 640.
        QTest::newRow("null entry skipped") << QByteArray("{'320':null,'640':'q'}") << "q"
                                            << "q";
        QTest::newRow("480 only") << QByteArray("{'480':'d'}") << "d"
                                  << "";
        QTest::newRow("empty object") << QByteArray("{}") << ""
                                      << "";
        QTest::newRow("array") << QByteArray("['a']") << ""
                               << "";
        QTest::newRow("text") << QByteArray("'a'") << ""
                              << "";
        QTest::newRow("absent") << QByteArray("absent") << ""
                                << "";
    }

    void imagesByWidth()
    {
        QFETCH(QByteArray, images);
        QFETCH(QString, poster);
        QFETCH(QString, cover);
        QJsonObject film = objectWith("poster", images);
        const QJsonValue value = jsonValue(images);
        if (!value.isUndefined())
            film.insert("cover", value);
        QCOMPARE(FilmObject(film).getPoster(), poster);
        QCOMPARE(FilmObject(film).getCoverFilm(), cover);
    }

    void filmType_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("kind");
        // Only the exact type movie gives 0. Another text, a null or a missing type gives 1, as
        // the rows below show.
        QTest::newRow("movie") << QByteArray("'movie'") << 0;
        QTest::newRow("series") << QByteArray("'series'") << 1;
        QTest::newRow("other") << QByteArray("'tv'") << 1;
        QTest::newRow("absent") << QByteArray("absent") << 1;
        QTest::newRow("null") << QByteArray("null") << 1;
    }

    void filmType()
    {
        QFETCH(QByteArray, type);
        QFETCH(int, kind);
        QCOMPARE(FilmObject(objectWith("type", type)).getFilmType(), kind);
    }

    void listBuilders_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("emptyAt"); // index of the record over an empty object, or -1
        // An element that is not an object keeps its place as a record over an empty object: of
        // the three elements here the 7 becomes record 1. Indexes therefore stay in step with the
        // source array.
        QTest::newRow("mixed array") << QByteArray("[{'id':1},7,{'id':'x'}]") << 3 << 1;
        QTest::newRow("null element") << QByteArray("[null,{'id':1}]") << 2 << 0;
        QTest::newRow("empty array") << QByteArray("[]") << 0 << -1;
        // A source that is not an array gives no list at all, unlike the empty array above, which
        // gives a list of size 0. The text '[]' is not parsed as an array either.
        QTest::newRow("object") << QByteArray("{'id':1}") << kNothing << -1;
        QTest::newRow("text") << QByteArray("'[]'") << kNothing << -1;
        QTest::newRow("number") << QByteArray("3") << kNothing << -1;
        QTest::newRow("absent") << QByteArray("absent") << kNothing << -1;
    }

    void listBuilders()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, count);
        QFETCH(int, emptyAt);
        const QJsonValue value = jsonValue(list);
        const auto films = FilmObject::createListDataFromListDict(value);
        QCOMPARE(countOf(films), count);
        QCOMPARE(countOf(BannerHeaderObject::createListDataFromListDict(value)), count);
        QCOMPARE(countOf(JXCommentObject::createListDataFromListDict(value)), count);
        for (int i = 0; films && i < films->size(); ++i) {
            // emptyAt is -1 when no record should be empty, which no index equals. A record over
            // an empty object still reports a true state, as it holds no error_code.
            QCOMPARE(films->at(i)->objectDict().isEmpty(), i == emptyAt);
            QVERIFY(films->at(i)->objectState());
        }
        // A new row with records needs id 1 on its first element unless that element is the empty
        // one. The number 1 is expected back as text.
        if (films && emptyAt != 0 && count > 0)
            QCOMPARE(films->first()->getFilmID(), std::optional<QString>("1"));
    }

    void collectionRows_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("nothing");
        // Of five elements only c stays: a has empty contents, b has none, 7 is not an object, and
        // the contents of d are an object, not an array.
        QTest::newRow("only rows with contents")
            << QByteArray("[{'name':'a','contents':[]},{'name':'b'},7,"
                          "{'name':'c','contents':[{'id':1}]},{'name':'d','contents':{'id':1}}]")
            << QStringList { "c" } << false;
        // Dropping all rows still gives a list, only an empty one. Empty data in the next row
        // gives no list, where the film builder gives an empty list for the same [].
        QTest::newRow("no row kept") << QByteArray("[{'name':'a'}]") << QStringList() << false;
        QTest::newRow("empty data") << QByteArray("[]") << QStringList() << true;
        QTest::newRow("object data") << QByteArray("{'contents':[1]}") << QStringList() << true;
        QTest::newRow("absent") << QByteArray("absent") << QStringList() << true;
    }

    void collectionRows()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, names);
        QFETCH(bool, nothing);
        const auto rows = CollectionObject::createListDataFromListDict(jsonValue(data));
        QCOMPARE(!rows.has_value(), nothing);
        QStringList got;
        for (const auto &row : rows.value_or(RecordList<CollectionObject>()))
            got << row->getCollectionName();
        QCOMPARE(got, names);
    }

    void filmsOfCollection_data()
    {
        QTest::addColumn<QByteArray>("collection");
        QTest::addColumn<QStringList>("filmIds");
        QTest::addColumn<QString>("collectionId");
        // For style 2 the films are the contents themselves, and the contents nested in film 1 are
        // ignored. The collection id is the id of the first element, read as text.
        QTest::newRow("style 2: contents are the films")
            << QByteArray("{'style':2,'contents':[{'id':1,'contents':[{'id':9}]},{'id':2}]}")
            << QStringList { "1", "2" } << "1";
        QTest::newRow("style '2' as text")
            << QByteArray("{'style':'2','contents':[{'id':1},{'id':2}]}")
            << QStringList { "1", "2" } << "1";
        // For style 1 the first element is a wrapper: its nested contents are the films, here 9,
        // and its own id 40 is the collection id. The second element is not looked at.
        QTest::newRow("style 1: nested contents")
            << QByteArray("{'style':1,'contents':[{'id':40,'contents':[{'id':9}]},{'id':2}]}")
            << QStringList { "9" } << "40";
        QTest::newRow("no style: nested contents")
            << QByteArray("{'contents':[{'id':40,'contents':[{'id':9},{'id':8}]}]}")
            << QStringList { "9", "8" } << "40";
        // A first element that is not an object has neither id nor contents, so both results are
        // empty and nothing fails.
        QTest::newRow("style 1, first element not an object")
            << QByteArray("{'style':1,'contents':[5]}") << QStringList() << "";
        QTest::newRow("contents not a list")
            << QByteArray("{'style':2,'contents':{'id':1}}") << QStringList() << "";
    }

    void filmsOfCollection()
    {
        QFETCH(QByteArray, collection);
        QFETCH(QStringList, filmIds);
        QFETCH(QString, collectionId);
        CollectionObject row(jsonObject(collection));
        QCOMPARE(row.getColletionID(), collectionId);
        const auto films = row.getListFilmOfCollection();
        QStringList got;
        for (const auto &film : films.value_or(RecordList<FilmObject>()))
            got << film->getFilmID().value_or("?");
        QCOMPARE(got, filmIds);
        // The loop above shows no ids for an empty list and for none alike; this checks that the
        // stored list is present exactly when the getter returned one.
        QCOMPARE(row.listFilmOfCollection().has_value(), films.has_value());
    }

    // The first list built is kept even when the source object is replaced: after the switch to
    // films 2 and 3 the second call still gives one film, the very same FilmObject. Code that
    // reuses a record for other data cannot count on fresh films.
    void filmsOfCollectionAreKept()
    {
        CollectionObject row(jsonObject("{'style':2,'contents':[{'id':1}]}"));
        const auto first = row.getListFilmOfCollection();
        row.setObjectDict(jsonObject("{'style':2,'contents':[{'id':2},{'id':3}]}"));
        const auto second = row.getListFilmOfCollection();
        QCOMPARE(second->size(), 1);
        QCOMPARE(second->first().get(), first->first().get());

        // A source that gave nothing is tried again.
        CollectionObject late(jsonObject("{'style':2}"));
        QVERIFY(!late.getListFilmOfCollection());
        late.setObjectDict(jsonObject("{'style':2,'contents':[{'id':2}]}"));
        QCOMPARE(late.getListFilmOfCollection()->size(), 1);
    }

    void detailShape_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("nameEn");
        QTest::addColumn<QString>("nameVi");
        QTest::addColumn<QString>("year");
        // An object under data makes this a detail answer, and its fields win: the id is 123, not
        // the outer 9, and the English name comes from name, not from the outer name_en.
        QTest::newRow("detail answer") << QByteArray(
            "{'code':0,'data':{'id':123,'name':'A','year':2015},'id_film':9,'name_en':'F'}")
                                       << true << "123"
                                       << "A"
                                       << ""
                                       << "2015";
        // The shape depends on data being an object, not on the key being there. With an array or
        // null under it the record is read flat, from id_film, name_en, name_vi and year beside
        // data.
        QTest::newRow("array under data is flat") << QByteArray(
            "{'data':[{'id':5}],'id_film':9,'name_en':'F','name_vi':'V','year':'1999'}")
                                                  << false << "9"
                                                  << "F"
                                                  << "V"
                                                  << "1999";
        QTest::newRow("null data is flat")
            << QByteArray("{'data':null,'id_film':'9'}") << false << "9"
            << ""
            << ""
            << "";
        QTest::newRow("error answer")
            << QByteArray("{'code':3,'message':'Film not found'}") << false << ""
            << ""
            << ""
            << "";
    }

    void detailShape()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, detail);
        QFETCH(QString, id);
        QFETCH(QString, nameEn);
        QFETCH(QString, nameVi);
        QFETCH(QString, year);
        const DetailFilmObject film(jsonObject(record));
        QCOMPARE(film.hasDetailShape(), detail);
        QCOMPARE(film.getID(), id);
        QCOMPARE(film.getFilmNameEN(), nameEn);
        QCOMPARE(film.getFilmNameVI(), nameVi);
        QCOMPARE(film.getYear(), year);
        // Holds because no flat row in this table has a name_episode; with one, getType() would
        // give 1.
        if (!detail)
            QCOMPARE(film.getType(), 0);
    }

    // The title the film page and the player share under.
    void shareTitle_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("title");
        const QString arabic = QStringLiteral("\u0641\u064A\u0644\u0645");
        // A right-to-left name is wrapped in isolate characters so that it cannot reorder the
        // left-to-right title around it when shown. The wrapped text is two characters longer than
        // the name.
        const QString isolatedArabic = QChar(ServiceText::kFirstStrongIsolate) + arabic
            + QChar(ServiceText::kPopDirectionalIsolate);
        QTest::newRow("both names")
            << QByteArray("{'data':{'name':'Home','name_vi':'Nha'}}") << "Nha - Home";
        QTest::newRow("flat record")
            << QByteArray("{'name_en':'Home','name_vi':'Nha'}") << "Nha - Home";
        // A Vietnamese name of one letter is passed over while there is an English one. Without an
        // English name, as in the "no en" row, even a single letter is used.
        QTest::newRow("one-letter vi gives en")
            << QByteArray("{'name_en':'Home','name_vi':'N'}") << "Home";
        QTest::newRow("no vi gives en") << QByteArray("{'name_en':'Home'}") << "Home";
        QTest::newRow("no en gives vi") << QByteArray("{'name_vi':'N'}") << "N";
        QTest::newRow("no names") << QByteArray("{}") << "";
        QTest::newRow("right-to-left name isolated")
            << ("{'name_en':'Home','name_vi':'" + arabic.toUtf8() + "'}")
            << isolatedArabic + " - Home";
    }

    void shareTitle()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, title);
        QCOMPARE(DetailFilmObject(jsonObject(record)).shareTitle(), title);
    }

    void detailKind_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("kind");
        // A type of movie settles it: tv_show is true here and does not change the kind.
        QTest::newRow("movie") << QByteArray("{'data':{'type':'movie','tv_show':true}}") << 0;
        QTest::newRow("series") << QByteArray("{'data':{'type':'series'}}") << 1;
        // tv_show matters only when type is empty text, and it is read by the usual truth rule, so
        // '1' counts as true.
        QTest::newRow("empty type, tv show")
            << QByteArray("{'data':{'type':'','tv_show':true}}") << 1;
        QTest::newRow("empty type, tv_show '1'")
            << QByteArray("{'data':{'type':'','tv_show':'1'}}") << 1;
        QTest::newRow("empty type, not a tv show")
            << QByteArray("{'data':{'type':'','tv_show':false}}") << 0;
        // Other text gives 0 here, the opposite of FilmObject::getFilmType(), which gives 1 for a
        // type other than movie.
        QTest::newRow("other type")
            << QByteArray("{'data':{'type':'tv_show','tv_show':true}}") << 0;
        // A missing or null type is not the same as an empty one: tv_show is true and still the
        // answer is 0.
        QTest::newRow("no type") << QByteArray("{'data':{'tv_show':true}}") << 0;
        QTest::newRow("null type") << QByteArray("{'data':{'type':null,'tv_show':true}}") << 0;
        // A flat record has no type to read, so the kind follows from name_episode being there,
        // even when it is empty text.
        QTest::newRow("flat with episode name")
            << QByteArray("{'id_film':7,'name_episode':'Tập 1'}") << 1;
        QTest::newRow("flat with empty episode name")
            << QByteArray("{'id_film':7,'name_episode':''}") << 1;
        QTest::newRow("flat without episode name") << QByteArray("{'id_film':7}") << 0;
    }

    void detailKind()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, kind);
        QCOMPARE(DetailFilmObject(jsonObject(record)).getType(), kind);
    }

    void coverByDevice_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("pad");
        QTest::newRow("640, 960, original")
            << QByteArray("{'data':{'cover':{'640':'a','960':'b','original':'c'}}}") << "a"
            << "b";
        QTest::newRow("original only") << QByteArray("{'data':{'cover':{'original':'c'}}}") << "c"
                                       << "c";
        QTest::newRow("480 only") << QByteArray("{'data':{'cover':{'480':'d'}}}") << "d"
                                  << "";
        QTest::newRow("320 and original")
            << QByteArray("{'data':{'cover':{'320':'e','original':'c'}}}") << "e"
            << "e";
        // A cover that is there but not an object gives empty text on both devices. The thumb
        // beside data steps in only when the cover is missing or null, as the two thumb rows show.
        QTest::newRow("cover array") << QByteArray("{'data':{'cover':['a']},'thumb':'t'}") << ""
                                     << "";
        QTest::newRow("cover text") << QByteArray("{'data':{'cover':'a'},'thumb':'t'}") << ""
                                    << "";
        QTest::newRow("no cover: thumb") << QByteArray("{'data':{'id':1},'thumb':'t'}") << "t"
                                         << "t";
        QTest::newRow("null cover: thumb")
            << QByteArray("{'data':{'cover':null},'thumb':'t'}") << "t"
            << "t";
        // A flat record gives its thumb as it stands, here a path on the local disk, and ignores a
        // cover object even when one is present.
        QTest::newRow("flat") << QByteArray(
            "{'thumb':'/home/u/Documents/7.jpg','cover':{'640':'a'}}")
                              << "/home/u/Documents/7.jpg"
                              << "/home/u/Documents/7.jpg";
    }

    void coverByDevice()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, phone);
        QFETCH(QString, pad);
        const DetailFilmObject film(jsonObject(record));
        // One record is asked twice with the kind changed in between, which shows that the getter
        // looks at the device on each call rather than when the record is built.
        DeviceProfile::setKind(DeviceProfile::Kind::Phone);
        QCOMPARE(film.getCoverFilm(), phone);
        DeviceProfile::setKind(DeviceProfile::Kind::Tablet);
        QCOMPARE(film.getCoverFilm(), pad);
    }

    void trailer_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("trailer");
        // base_link_trailer is preferred to the list; a null one counts as missing, as the row
        // after next shows.
        QTest::newRow("base wins")
            << QByteArray("{'base_link_trailer':'b','link_trailer':[{'url':'u'}]}") << "b";
        QTest::newRow("first listed url")
            << QByteArray("{'link_trailer':[{'url':'u'},{'url':'v'}]}") << "u";
        QTest::newRow("null base")
            << QByteArray("{'base_link_trailer':null,'link_trailer':[{'url':'u'}]}") << "u";
        QTest::newRow("empty list") << QByteArray("{'link_trailer':[]}") << "";
        // Only the first entry is looked at. If it is no object or has no url the result is empty,
        // even when a later entry has one.
        QTest::newRow("first not an object")
            << QByteArray("{'link_trailer':['u',{'url':'v'}]}") << "";
        QTest::newRow("first without url")
            << QByteArray("{'link_trailer':[{'quality':'360'}]}") << "";
        QTest::newRow("list is an object") << QByteArray("{'link_trailer':{'url':'u'}}") << "";
    }

    void trailer()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, trailer);
        QJsonObject answer;
        answer.insert("data", jsonObject(data));
        QCOMPARE(DetailFilmObject(answer).getLinkTrailer(), trailer);
    }

    void detailGetters()
    {
        const DetailFilmObject film(jsonObject(
            "{'data':{"
            "'poster':{'480':'p480'},'rate_info':{'mark':'4.2','total_rate':17},'user_rate':{'mark'"
            ":4},"
            "'genre':[{'id':1,'name':'Action','name_vi':'Hành động'}],'runtime':'95 min'}}"));
        QCOMPARE(film.getPoster(), QString()); // only the 320 width is read
        QCOMPARE(film.getmark(), QStringLiteral("4.2"));
        QCOMPARE(film.getTotalRate(), QStringLiteral("17"));
        QCOMPARE(film.getUserRate(), QStringLiteral("4"));
        QCOMPARE(film.getRuntime(), QStringLiteral("95 min"));
        QCOMPARE(film.getGenre()->size(), 1);
        QVERIFY(!film.getListSuggestion());

        // The nested values have the wrong shapes: an array for rate_info, text for user_rate and
        // poster. The getters then give what they give for a missing value, and the '5' is not
        // taken as the user's rate.
        const DetailFilmObject notObjects(
            jsonObject("{'data':{'rate_info':[1],'user_rate':'5','poster':'p'}}"));
        QCOMPARE(notObjects.getmark(), QString());
        QCOMPARE(notObjects.getUserRate(), QStringLiteral("0"));
        QCOMPARE(notObjects.getPoster(), QString());
    }

    // A recent item's object read as a film: the detail getters give their defaults.
    void flatRecordDefaults()
    {
        DetailFilmObject film(jsonObject("{'id_episode':'70102','id_film':7,'id_season':'1',"
                                         "'thumb':'t','duration':'2700','lastDuration':'754.000000'"
                                         ",'name_vi':'Phim','name_en':'Film',"
                                         "'year':'2015','timeSave':'1700000000','isNew':'1','name_"
                                         "season':'Phần 2','name_episode':'Tập 2',"
                                         "'runtime':'95 min','tv_show':true,'rate':'8'}"));
        QVERIFY(!film.hasDetailShape());
        QVERIFY(film.objectState());
        QCOMPARE(film.getID(), QStringLiteral("7"));
        QCOMPARE(film.getFilmNameEN(), QStringLiteral("Film"));
        QCOMPARE(film.getCoverFilm(), QStringLiteral("t"));
        QCOMPARE(film.getType(), 1);
        QCOMPARE(film.getRecentEpisoderID(), QStringLiteral("70102"));
        QCOMPARE(film.getRecentTimeSave(), QStringLiteral("1700000000"));
        QCOMPARE(film.getRecentIDSeason(), QStringLiteral("1"));
        QCOMPARE(film.getNameCurrentEpsiode(), QStringLiteral("Tập 2"));

        // runtime is in the record, with the same key the detail uses, and still reads empty: it
        // counts only under data.
        const QStringList empty = { film.getRuntime(),         film.getImdbRate(),
                                    film.getImdbVote(),        film.getVietNameSubTitle(),
                                    film.getEnglishSubTitle(), film.getVoiceOver(),
                                    film.getQuality(),         film.getDescription(),
                                    film.getPoster(),          film.getmark(),
                                    film.getTotalRate(),       film.getLinkTrailer() };
        for (const QString &value : empty)
            QCOMPARE(value, QString());
        QCOMPARE(film.getUserRate(), QStringLiteral("0"));
        QCOMPARE(film.getRate(), QStringLiteral("0"));
        QCOMPARE(film.getTotalComment(), QStringLiteral("0"));
        QVERIFY(!film.isFavourited() && !film.isTVshow() && !film.isSeason()
                && !film.checkRegisterNotification());
        QVERIFY(!film.getGenre() && !film.getListSuggestion() && !film.getLinkTrailerBase());
        QVERIFY(!film.isRecent() && !film.isDownloaded());
        // duration and lastDuration are in the object, but these accessors show the record's own
        // fields, which nothing has set yet.
        QVERIFY(!film.currentSeason() && !film.duration() && !film.lastDuration());

        // Own fields come before the object's keys.
        QCOMPARE(film.getCurrentSeasonIndex(), QStringLiteral("Phần 2"));
        film.setCurrentSeason(QStringLiteral("0"));
        film.setCurrentEpisodeName(QStringLiteral("Tập 9"));
        QCOMPARE(film.getCurrentSeasonIndex(), QStringLiteral("0"));
        QCOMPARE(film.getNameCurrentEpsiode(), QStringLiteral("Tập 9"));

        const DetailFilmObject bare(jsonObject("{}"));
        QCOMPARE(bare.getCurrentSeasonIndex(), QString());
        QCOMPARE(bare.getType(), 0);
    }

    void reviewModeComesFromTheShell()
    {
        const DetailFilmObject film(jsonObject("{}"));
        QVERIFY(!film.isReview());
        bool review = true;
        // The source is asked on each isReview() call, so a change of review shows without setting
        // it again. It is static and refers to a local here, hence the reset to nullptr at the end
        // of the test.
        DetailFilmObject::setReviewModeSource([&review] { return review; });
        QVERIFY(film.isReview());
        review = false;
        QVERIFY(!film.isReview());
        DetailFilmObject::setReviewModeSource(nullptr);
    }

    void recentFromObject()
    {
        const QJsonObject partial
            = jsonObject("{'id_film':7,'timeSave':'1700000000','extra':1,'name_vi':null}");
        const auto recent = JXMyRecentObject::myRecentObjectFromObject(partial);
        // The object is kept whole, with its unknown key and its null, while only recognised keys
        // with a value become fields. The null name_vi therefore stays unset in the loop below.
        QCOMPARE(recent->objectDict(), partial);
        QCOMPARE(recent->id_film(), std::optional<QString>("7"));
        QCOMPARE(recent->timeSave(), std::optional<QString>("1700000000"));
        for (const QString &key : JXMyRecentObject::recentKeys()) {
            if (key != "id_film" && key != "timeSave")
                QVERIFY2(!recent->field(key), qPrintable(key));
        }
        QVERIFY(!recent->isSelect() && !recent->isOneShort());

        // Every key lands in its own field.
        QJsonObject full;
        for (const QString &key : JXMyRecentObject::recentKeys())
            full.insert(key, "value of " + key);
        const auto all = JXMyRecentObject::myRecentObjectFromObject(full);
        for (const QString &key : JXMyRecentObject::recentKeys())
            QCOMPARE(all->field(key), std::optional<QString>("value of " + key));
        QCOMPARE(all->lastDuration(), std::optional<QString>("value of lastDuration"));
        QCOMPARE(all->name_episode(), std::optional<QString>("value of name_episode"));
    }

    void commentFromObject_data()
    {
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<QVariant>("commentId"); // invalid: nothing
        QTest::addColumn<QString>("isLike");
        QTest::addColumn<QVariant>("avatarField");
        QTest::addColumn<QString>("likes");
        QTest::newRow("text id") << QByteArray("{'id':'c1','is_like':1,'avatar':'a.png','likes':3}")
                                 << QVariant("c1") << "1" << QVariant("a.png") << "3";
        QTest::newRow("number id, its decimal text")
            << QByteArray("{'id':5,'is_like':'0'}") << QVariant("5") << "0" << QVariant() << "";
        // Empty avatar text leaves the field unset, and a missing is_like becomes 0 rather than
        // staying unset.
        QTest::newRow("no is_like, empty avatar")
            << QByteArray("{'id':'c2','avatar':''}") << QVariant("c2") << "0" << QVariant() << "";
        // A number is not turned into text for the avatar, unlike for the id: 7 leaves the field
        // unset.
        QTest::newRow("null is_like, avatar not text")
            << QByteArray("{'is_like':null,'avatar':7}") << QVariant() << "0" << QVariant() << "";
    }

    void commentFromObject()
    {
        QFETCH(QByteArray, comment);
        QFETCH(QVariant, commentId);
        QFETCH(QString, isLike);
        QFETCH(QVariant, avatarField);
        QFETCH(QString, likes);
        const auto record = JXCommentObject::getJXCommentFromObject(jsonObject(comment));
        // This builder copies the values into the record's own fields and leaves its object empty,
        // so the getters here read fields. A record constructed over an object works the other way
        // round, as commentOverObject shows.
        QVERIFY(record->objectDict().isEmpty());
        QCOMPARE(record->getCommentID().has_value(), commentId.isValid());
        if (commentId.isValid())
            QCOMPARE(*record->getCommentID(), commentId.toString());
        QCOMPARE(record->is_like(), std::optional<QString>(isLike));
        QCOMPARE(record->avatar().has_value(), avatarField.isValid());
        QCOMPARE(record->getAvatar(), avatarField.toString());
        QCOMPARE(record->getLikes(), likes);
        QVERIFY(!record->listSubComment());
    }

    void commentOverObject()
    {
        JXCommentObject reply(
            jsonObject("{'id':'r1','comment':'hay','total_reply':3,'username':'lan'}"));
        QCOMPARE(reply.getCommentID(), std::optional<QString>("r1"));
        // The id was found in the object, so the record's own id field is still unset.
        QVERIFY(!reply.idComment());
        QCOMPARE(reply.getComment(), QStringLiteral("hay"));
        QCOMPARE(reply.getTotalReplyComment(), QStringLiteral("3"));
        QCOMPARE(JXCommentObject(jsonObject("{}")).getTotalReplyComment(), QStringLiteral("0"));
        // A field set on the record wins over the object's key, so lan gives way to minh.
        reply.setUsername(QStringLiteral("minh"));
        QCOMPARE(reply.getUserName(), QStringLiteral("minh"));
    }

    void bannerFromObject()
    {
        const JXBannerObject banner = JXBannerObject::bannerFromObject(
            jsonObject("{'id':12,'image':'i.jpg','schema':'movie://7','video':null}"));
        QCOMPARE(banner.idBanner(), QStringLiteral("12"));
        QCOMPARE(banner.schema(), QStringLiteral("movie://7"));
        QCOMPARE(banner.url(), QString());
        QCOMPARE(banner.video(), QString());
    }

    // The demo service's discover answer: rows of both styles.
    void realDiscoverAnswer()
    {
        const QJsonObject discover = answer(QStringLiteral("/content/discover"));
        const auto rows = CollectionObject::createListDataFromListDict(discover.value("data"));
        QVERIFY(rows && !rows->isEmpty());
        QSet<int> styles;
        for (const auto &row : *rows) {
            const int style = row->getCollectionStype().toInt();
            styles << style;
            const QJsonArray contents = row->objectDict().value("contents").toArray();
            // Works out the expected films straight from the raw JSON by the rule the collection
            // rows follow: the contents for style 2, otherwise the contents of the first element.
            const QJsonArray source
                = style == 2 ? contents : contents.first()["contents"].toArray();
            const auto films = row->getListFilmOfCollection();
            QVERIFY(films);
            QCOMPARE(films->size(), source.size());
            for (int i = 0; i < films->size(); ++i)
                QCOMPARE(films->at(i)->getFilmID(), JsonValue::textForm(source.at(i)["id"]));
        }
        // Without both styles in the answer one of the two ways to find films would have gone
        // unchecked.
        QVERIFY(styles.contains(2) && styles.contains(1));
    }

    // The demo service's detail answers of each kind.
    void realDetailAnswers()
    {
        const QJsonObject discover = answer(QStringLiteral("/content/discover"));
        QMap<int, QString> filmOfKind; // 0 movie, 1 series, 2 tv show
        const auto rows = CollectionObject::createListDataFromListDict(discover.value("data"));
        QVERIFY(rows);
        for (const auto &row : *rows) {
            for (const auto &film :
                 row->getListFilmOfCollection().value_or(RecordList<FilmObject>())) {
                const QJsonObject item = film->objectDict();
                // getFilmType() gives 1 for a missing type, so films without one would otherwise
                // be filed as series.
                if (!item.contains("type"))
                    continue;
                // tv_show is looked at first because the type alone cannot mark a show. Inserting
                // replaces an earlier film, so the last one of each kind is the one asked for
                // below.
                const int kind = item.value("tv_show").toBool() ? 2 : film->getFilmType();
                filmOfKind.insert(kind, *film->getFilmID());
            }
        }
        QCOMPARE(filmOfKind.size(), 3);
        for (auto it = filmOfKind.cbegin(); it != filmOfKind.cend(); ++it) {
            const DetailFilmObject film(
                answer(QStringLiteral("/content/detail"), { { "movie_id", it.value() } }));
            QVERIFY(film.hasDetailShape() && film.objectState());
            QCOMPARE(film.getID(), it.value());
            QCOMPARE(film.getType(), it.key() == 0 ? 0 : 1);
            QCOMPARE(film.isTVshow(), it.key() == 2);
            QVERIFY(!film.getLinkTrailer().isEmpty());
            QVERIFY(!film.getCoverFilm().isEmpty());
            QVERIFY(!film.getFilmNameEN().isEmpty());
        }
        // A refused request has no object under data, so the record is flat, with an empty id and
        // the service's message still readable.
        const DetailFilmObject refused(
            answer(QStringLiteral("/content/detail"), { { "movie_id", "999999" } }));
        QVERIFY(!refused.hasDetailShape());
        QCOMPARE(refused.getID(), QString());
        QCOMPARE(JsonValue::textForm(refused.getObjectMessage()), QStringLiteral("Film not found"));
    }

    // The list-sync dictionaries: set fields only, the film id of a favorite as "id_episode".
    void convertMyRecentObjectToDictionary_data()
    {
        QTest::addColumn<QJsonObject>("recent");
        // Each row is both the input and the expected output. The values are text throughout,
        // since the fields hold text and a number would not come back equal.
        QTest::newRow("every field") << QJsonObject {
            { "id_episode", "e1" },   { "id_film", "f1" },    { "id_season", "0" },
            { "thumb", "t.jpg" },     { "duration", "1800" }, { "lastDuration", "600" },
            { "name_vi", "Vi" },      { "name_en", "En" },    { "name_season", "S1" },
            { "name_episode", "E1" }, { "isNew", "1" },       { "timeSave", "99" },
            { "year", "2009" }
        };
        // Unset fields are left out, not sent as empty text, while a lastDuration of '0' is a set
        // value and stays.
        QTest::newRow("some fields")
            << QJsonObject { { "id_film", "f1" }, { "lastDuration", "0" } };
        QTest::newRow("none") << QJsonObject {};
    }

    void convertMyRecentObjectToDictionary()
    {
        QFETCH(QJsonObject, recent);
        const auto record = JXMyRecentObject::myRecentObjectFromObject(recent);
        record->setIsSelect(QStringLiteral("1")); // never sent
        QCOMPARE(QJsonObject::fromVariantMap(
                     JXConvertObjectHelper::convertMyRecentObjectToDictionary(*record)),
                 recent);
    }

    void convertMyFavoriteObjectToDictionary_data()
    {
        QTest::addColumn<QStringList>(
            "fields"); // id_film, name_en, name_vi, thumb, year ("-" unset)
        QTest::addColumn<QJsonObject>("dict");
        QTest::newRow("every field") << QStringList { "7", "Up", "Vút bay", "p.png", "2009" }
                                     << QJsonObject { { "id_episode", "7" },
                                                      { "name_en", "Up" },
                                                      { "name_vi", "Vút bay" },
                                                      { "thumb", "p.png" } };
        QTest::newRow("unset names") << QStringList { "7", "-", "-", "p.png", "-" }
                                     << QJsonObject { { "id_episode", "7" }, { "thumb", "p.png" } };
        // Empty text is not the same as unset: the names stay as empty entries, where the row
        // above leaves them out.
        QTest::newRow("empty texts stay")
            << QStringList { "7", "", "", "", "" }
            << QJsonObject {
                   { "id_episode", "7" }, { "name_en", "" }, { "name_vi", "" }, { "thumb", "" }
               };
    }

    void convertMyFavoriteObjectToDictionary()
    {
        QFETCH(QStringList, fields);
        QFETCH(QJsonObject, dict);
        // Maps the table's "-" to a default StoreText, which stands for an unset field, and
        // anything else to a set one, so that "" can mean set but empty.
        const auto field = [&fields](int i) {
            return fields.at(i) == QLatin1String("-") ? StoreText() : StoreText(fields.at(i));
        };
        JXMyFavoriteObject favorite;
        favorite.id_film = field(0);
        favorite.name_en = field(1);
        favorite.name_vi = field(2);
        favorite.thumb = field(3);
        favorite.year = field(4);
        QCOMPARE(QJsonObject::fromVariantMap(
                     JXConvertObjectHelper::convertMyFavoriteObjectToDictionary(favorite)),
                 dict);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
