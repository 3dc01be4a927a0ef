#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class DetailFilmObject;

// The texts and small decisions of the film detail screen, apart from its widgets.
namespace DetailTexts {

// The IMDb and running-time line of the header.
struct ImdbLine
{
    QString text;
    bool showIcon = false; // the film has a rating
    bool hidden = false; // nothing to show at all
    bool moveRateBlock = false; // the rating block takes the line's place
};
// kind: 0 a single film, 1 a film with episodes.
ImdbLine imdbLine(const QString &imdbRate, const QString &votes, const QString &runtime, int kind);
ImdbLine imdbLine(const DetailFilmObject &film);

// "English - Vietnamese (year)"; an empty name is left out with its hyphen.
QString nameLine(const QString &english, const QString &vietnamese, const QString &year);

// The five star pictures for a mark out of 5: full, half or outline.
QStringList starImageNames(double mark);

// The watched fraction of the ring, clamped to 0..1; nothing (leave the ring as it
// is) when the duration is under one second.
std::optional<double> ringFraction(const QString &lastDuration, const QString &duration);

// "10/30": whole minutes of the position and of the length.
QString watchedText(int lastDuration, int duration);

// What Play (and choosing an episode) does.
enum class PlayDecision { Trailer, PlayDownloaded, AskLogin, WifiOnly, Play };
PlayDecision decidePlay(bool reviewMode, bool downloaded, bool loggedIn, bool onWifi,
                        bool wifiOnlySetting);

// The subtitle badge's text: Vietnamese subtitle, else voice-over, else English.
QString subtitleBadge(const QString &vietnamese, const QString &english, const QString &voiceOver);

} // namespace DetailTexts

// The description row: the description with an information block, its short form
// with "read more", and its styling.
class JXDescriptionText
{
public:
    // The link scheme of the footer word; handled inside the app only.
    static const QString kReadMoreScheme;

    enum State { FullWithLess = 0, ShortWithMore = 1, FullOnly = 2, NoText = 3 };

    // info: the film's detail object minus "description", "id", "season", "type";
    // genres: {"name", "name_vi"} objects.
    void setFilm(const QString &description, const QJsonObject &info, const QJsonArray &genres);
    // Rebuilds the texts in the current language.
    void rebuild();

    QString information() const { return m_information; }
    QStringList labels() const { return m_labels; }
    QString fullText() const { return m_full; }
    QString descriptionSource() const { return m_description; }
    // A description longer than kSyncChars gets its short form from its start; its
    // full text is made apart from the GUI thread (fullTextOf is pure) when first
    // opened, and handed back with the generation it was made for.
    static constexpr qsizetype kSyncChars = qsizetype(256) * 1024;
    bool isFullReady() const { return m_fullReady; }
    quint64 generation() const { return m_generation; }
    void setFullText(quint64 generation, const QString &full);
    QString shortText() const { return m_short; }
    State state() const { return m_state; }
    void setState(State state) { m_state = state; }
    // The short form's length: 200 on the tablet, 170 on phones.
    static int limit();

    // Pure builders.
    static QString fullTextOf(const QString &description, const QString &information);
    // The first characters of the text up to the limit (never cutting a character
    // sequence that shows as one), "... " and the localised "read more"; the text
    // itself when not longer than the limit.
    static QString shortTextOf(const QString &full, int limit, bool *shortened = nullptr);
    // Rich text of the plain text: base colour, white "Information" and labels, and
    // the footer word as an orange link. The text is escaped first.
    static QString styledHtml(const QString &text, const QStringList &labels,
                              const QString &footerWord);

    // The full text opened is laid out in passages of about kPassageChars, one label
    // each: a description of millions of characters costs a passage at a time. The
    // last passage shown ends in "... read more", which shows the next one.
    static constexpr qsizetype kPassageChars = 2000;
    // The link of that "read more".
    static const QString kMorePassagesLink;
    // Where the passage that starts at from ends: at a space or a line end before
    // kPassageChars when there is one, never inside a character; the text's end when
    // the rest is short.
    static qsizetype passageEnd(const QString &text, qsizetype from);
    // The rich texts of the first `shown` passages of the styled text; footerWord, when
    // given, follows the text's end as the orange link.
    static QStringList styledPassages(const QString &text, const QStringList &labels,
                                      const QString &footerWord, int shown);
    // The passages of the full text as opened: with "Less" at its end, or (a season
    // film's folded text) without.
    QStringList fullPassages(int shown, bool withLess) const;

    // The rich text the row shows in its state.
    QString html() const;

private:
    QString m_description;
    QJsonObject m_info;
    QJsonArray m_genres;
    QString m_information;
    QStringList m_labels;
    QString m_full;
    QString m_short;
    State m_state = NoText;
    bool m_fullReady = true;
    quint64 m_generation = 0;
};
