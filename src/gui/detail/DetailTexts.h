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
};
