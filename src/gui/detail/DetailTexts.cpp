#include "gui/detail/DetailTexts.h"

#include "core/base/HTMLString.h"
#include "core/base/LocalizationSystem.h"
#include "core/device/DeviceHelper.h"
#include "core/model/DetailFilmObject.h"
#include "core/model/JXGetPath.h"
#include "core/model/JsonValue.h"
#include "gui/ui/JXColor.h"
#include "gui/ui/JXFontFormat.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace DetailTexts {

ImdbLine imdbLine(const QString &imdbRate, const QString &votes, const QString &runtime, int kind)
{
    ImdbLine line;
    const double rate = imdbRate.toDouble();
    const QString episode = JXLocalizedString(QStringLiteral("Episode"));
    if (rate > 0) {
        line.showIcon = true;
        line.text = kind == 1
            ? QStringLiteral("%1/10 (%2) - %3/%4")
                  .arg(QString::number(rate, 'f', 1), votes, runtime, episode)
            : QStringLiteral("%1/10 (%2)").arg(QString::number(rate, 'f', 1), votes);
        return line;
    }
    if (kind == 1 && !runtime.isEmpty()) {
        line.text = QStringLiteral("%1: %2/%3")
                        .arg(JXLocalizedString(QStringLiteral("Duration")), runtime, episode);
        return line;
    }
    line.hidden = kind == 1;
    line.moveRateBlock = true;
    return line;
}

ImdbLine imdbLine(const DetailFilmObject &film)
{
    return imdbLine(film.getImdbRate(), film.getImdbVote(), film.getRuntime(), film.getType());
}

QString nameLine(const QString &english, const QString &vietnamese, const QString &year)
{
    QString line;
    if (!english.isEmpty() && !vietnamese.isEmpty())
        line = QStringLiteral("%1 - %2").arg(english, vietnamese);
    else
        line = english.isEmpty() ? vietnamese : english;
    if (!year.isEmpty())
        line = line.isEmpty() ? QStringLiteral("(%1)").arg(year)
                              : QStringLiteral("%1 (%2)").arg(line, year);
    return line;
}

QStringList starImageNames(double mark)
{
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        if (i + 1 <= mark)
            names.append(QStringLiteral("icon_detail_star_full.png"));
        else if (i < mark)
            names.append(QStringLiteral("icon_detail_star_haft.png"));
        else
            names.append(QStringLiteral("icon_detail_star_line.png"));
    }
    return names;
}

std::optional<double> ringFraction(const QString &lastDuration, const QString &duration)
{
    const qint64 length = JsonValue::textIntegerValue(duration);
    if (length < 1)
        return std::nullopt;
    const double fraction
        = double(float(JsonValue::textIntegerValue(lastDuration)) / float(length));
    return std::clamp(fraction, 0.0, 1.0);
}

QString watchedText(int lastDuration, int duration)
{
    return QStringLiteral("%1/%2").arg(JXGetPath::valueToTime(lastDuration),
                                       JXGetPath::valueToTime(duration));
}

PlayDecision decidePlay(bool reviewMode, bool downloaded, bool loggedIn, bool onWifi,
                        bool wifiOnlySetting)
{
    if (reviewMode)
        return PlayDecision::Trailer;
    // A finished download plays from its file: offline viewing needs no account.
    if (downloaded)
        return PlayDecision::PlayDownloaded;
    if (!loggedIn)
        return PlayDecision::AskLogin;
    if (wifiOnlySetting && !onWifi)
        return PlayDecision::WifiOnly;
    return PlayDecision::Play;
}

QString subtitleBadge(const QString &vietnamese, const QString &english, const QString &voiceOver)
{
    if (JsonValue::textReadsTrue(vietnamese))
        return JXLocalizedString(QStringLiteral("Vietsub"));
    if (JsonValue::textReadsTrue(voiceOver))
        return JXLocalizedString(QStringLiteral("Voice-over"));
    if (JsonValue::textReadsTrue(english))
        return JXLocalizedString(QStringLiteral("Engsub"));
    return {};
}

} // namespace DetailTexts

// ---- description ----

const QString JXDescriptionText::kReadMoreScheme = QStringLiteral("vod-readmore");

int JXDescriptionText::limit()
{
    return DeviceHelper::isDeviceIPad() ? 200 : 170;
}

void JXDescriptionText::setFilm(const QString &description, const QJsonObject &info,
                                const QJsonArray &genres)
{
    m_description = description;
    m_info = info;
    m_genres = genres;
    rebuild();
}

void JXDescriptionText::rebuild()
{
    m_labels.clear();
    m_information = QStringLiteral("\n");
    const auto listLine = [this](const char *key, const char *label) {
        const QJsonArray items = m_info.value(QLatin1String(key)).toArray();
        QStringList names;
        for (const auto &item : items) {
            const QString name = JsonValue::textForm(item).trimmed();
            if (!name.isEmpty())
                names.append(name);
        }
        if (names.isEmpty())
            return;
        const QString title = JXLocalizedString(QString::fromLatin1(label));
        m_labels.append(title);
        m_information
            += title + QStringLiteral(":  ") + names.join(QStringLiteral(", ")) + QLatin1Char('\n');
    };
    listLine("actors", JX_LOCALIZABLE("Actor"));
    listLine("director", JX_LOCALIZABLE("Director"));
    listLine("writer", JX_LOCALIZABLE("Writer"));
    QStringList genreNames;
    const bool vietnamese = JXGetPath::getLangFromDefault() == QLatin1String("vi");
    for (const auto &genre : std::as_const(m_genres)) {
        const QJsonObject object = genre.toObject();
        const QString name
            = JsonValue::textForm(object.value(QLatin1String(vietnamese ? "name_vi" : "name")));
        if (!name.isEmpty())
            genreNames.append(name);
    }
    if (!genreNames.isEmpty()) {
        const QString title = JXLocalizedString(QStringLiteral("Genre"));
        m_labels.append(title);
        m_information += title + QStringLiteral(":  ") + genreNames.join(QStringLiteral(", "))
            + QLatin1Char('\n');
    }
    for (const auto &[key, label] : { std::pair { "year", JX_LOCALIZABLE("Year") },
                                      std::pair { "country", JX_LOCALIZABLE("Country") },
                                      std::pair { "language", JX_LOCALIZABLE("Language") } }) {
        const QString value = JsonValue::textForm(m_info.value(QLatin1String(key))).trimmed();
        if (value.isEmpty())
            continue;
        const QString title = JXLocalizedString(QString::fromLatin1(label));
        m_labels.append(title);
        m_information += title + QStringLiteral(":  ") + value + QLatin1Char('\n');
    }
    m_full = fullTextOf(m_description, m_information);
    bool shortened = false;
    m_short = shortTextOf(m_full, limit(), &shortened);
    m_state = m_full.isEmpty() ? NoText : shortened ? ShortWithMore : FullOnly;
}

QString JXDescriptionText::fullTextOf(const QString &description, const QString &information)
{
    QString text = description.isEmpty() ? QString() : description + QStringLiteral("\n\n");
    // The service writes its own breaks; the description runs as one paragraph.
    text.replace(QLatin1String("<br />"), QLatin1String("\n"));
    text.remove(QLatin1Char('\n'));
    text = HTMLString::stringByConvertingHTMLToPlainTextWithOutBr(text).trimmed();
    if (!information.isNull())
        text += QStringLiteral("\n\n") + JXLocalizedString(QStringLiteral("Information"))
            + QLatin1Char('\n') + information;
    return text;
}

QString JXDescriptionText::shortTextOf(const QString &full, int limit, bool *shortened)
{
    if (shortened)
        *shortened = false;
    if (full.size() <= limit)
        return full;
    // Cut at the last boundary at or before the limit, so a letter and its marks stay
    // together, then finish the word: a genre never shows as half of its name.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, full);
    letters.setPosition(limit);
    qsizetype cut = letters.isAtBoundary() ? limit : letters.toPreviousBoundary();
    if (cut <= 0)
        cut = limit;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, full);
    words.setPosition(cut);
    if (!words.isAtBoundary()) {
        const qsizetype end = words.toNextBoundary();
        cut = end < 0 ? full.size() : end;
    }
    // Inside the information block the whole line stays: "Lãng mạn" is one genre.
    const qsizetype block = full.lastIndexOf(
        QStringLiteral("\n\n") + JXLocalizedString(QStringLiteral("Information")) + u'\n');
    if (block >= 0 && cut > block) {
        const qsizetype lineEnd = full.indexOf(u'\n', cut);
        cut = lineEnd < 0 ? full.size() : lineEnd;
    }
    // A cut the footer would not make shorter shows the text whole.
    const QString footer = QStringLiteral("... ") + JXLocalizedString(QStringLiteral("read more"));
    if (full.size() - cut <= footer.size())
        return full;
    if (shortened)
        *shortened = true;
    return full.left(cut) + footer;
}

QString JXDescriptionText::styledHtml(const QString &text, const QStringList &labels,
                                      const QString &footerWord)
{
    enum Style : unsigned char { Base, Heading, Label, Footer };
    std::vector<Style> style(size_t(text.size()), Base);
    const auto mark = [&](qsizetype from, qsizetype length, Style kind) {
        if (from < 0)
            return;
        std::fill(style.begin() + from, style.begin() + from + length, kind);
    };
    const QString heading = JXLocalizedString(QStringLiteral("Information"));
    // The block follows the description; labels are looked for inside it only.
    const qsizetype block = text.lastIndexOf(QStringLiteral("\n\n") + heading + QLatin1Char('\n'));
    if (block >= 0)
        mark(block + 2, heading.size(), Heading);
    const qsizetype labelsFrom = block >= 0 ? block + 2 + heading.size() : text.size();
    for (const QString &label : labels) {
        if (!label.isEmpty())
            mark(text.indexOf(label + QLatin1Char(':'), labelsFrom), label.size(), Label);
    }
    if (!footerWord.isEmpty())
        mark(text.lastIndexOf(footerWord), footerWord.size(), Footer);

    const bool pad = DeviceHelper::isDeviceIPad();
    const QString white = QStringLiteral("color:#ffffff;");
    const QString open[] = {
        QString(),
        QStringLiteral("<span style=\"%1font-size:14px;\">").arg(white),
        QStringLiteral("<span style=\"%1font-size:%2px;\">").arg(white).arg(pad ? 13 : 12),
        QStringLiteral("<a href=\"%1:toggle\" style=\"color:%2;text-decoration:none;\">")
            .arg(kReadMoreScheme, JXColor::orangeColor().name()),
    };
    const QString close[] = { QString(), QStringLiteral("</span>"), QStringLiteral("</span>"),
                              QStringLiteral("</a>") };
    QString html
        = QStringLiteral("<div style=\"color:%1;\">").arg(JXColor::textNameCommend().name());
    qsizetype i = 0;
    while (i < text.size()) {
        const Style kind = style[size_t(i)];
        qsizetype end = i;
        while (end < text.size() && style[size_t(end)] == kind)
            ++end;
        QString run = text.mid(i, end - i).toHtmlEscaped();
        run.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        html += open[int(kind)] + run + close[int(kind)];
        i = end;
    }
    return html + QStringLiteral("</div>");
}

QString JXDescriptionText::html() const
{
    switch (m_state) {
    case FullWithLess:
        return styledHtml(m_full + QStringLiteral(" ") + JXLocalizedString(QStringLiteral("Less")),
                          m_labels, JXLocalizedString(QStringLiteral("Less")));
    case ShortWithMore:
        return styledHtml(m_short, m_labels, JXLocalizedString(QStringLiteral("read more")));
    case FullOnly:
        return styledHtml(m_full, m_labels, {});
    case NoText:
        break;
    }
    return {};
}
