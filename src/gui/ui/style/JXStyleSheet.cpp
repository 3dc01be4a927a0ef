/*
 * Fills a style-sheet template with the interface's colours, sizes and fonts, then gives a widget
 * just the rules of its own look. The template names its values as @words: sheet() puts in the
 * scroll-bar rules and then the values, rulesByLook() splits the result by the look each selector
 * starts with, and rulesOf() keeps that split for the life of the process. setLook() stores the
 * look as a property of the widget and sets the rules as its sheet. setLookFontPixels() reads that
 * property back, so it has to come after setLook().
 */
#include "gui/ui/style/JXStyleSheet.h"

#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"
#include "gui/ui/style/JXMetrics.h"

#include <QHash>
#include <QRegularExpression>
#include <QWidget>

#include <utility>

namespace {

// What the sheet's @words stand for.
QHash<QString, QString> values()
{
    using C = JXColor;
    const auto px = JXMetrics::px;
    // Kept in a variable because darker shades are derived from it. darker(125) divides the
    // brightness by 1.25, so the red part, 216, comes down to about 173.
    const QColor orange = C::orangeColor();
    // Each key is the word as it stands after the @, made of a letter followed by letters or
    // digits, since sheet() recognises nothing else. Opaque colours can go in by name(), but that
    // drops the alpha, so a see-through colour has to pass through css(): popUp becomes rgba(44,
    // 52, 61, 242). The two font entries hold a whole declaration, "font-size: 13px" for
    // fontSmall, so the sheet writes them alone and not after a property name.
    QHash<QString, QString> v {
        { QStringLiteral("white"), C::css(C::whiteColor()) },
        { QStringLiteral("black"), C::css(C::blackColor()) },
        { QStringLiteral("orange"), orange.name() },
        { QStringLiteral("orangeDark120"), orange.darker(120).name() },
        { QStringLiteral("orangeDark125"), orange.darker(125).name() },
        { QStringLiteral("orangePressed"), C::orangePressedColor().name() },
        { QStringLiteral("facebook"), C::loginFacebookColor().name() },
        { QStringLiteral("facebookDark125"), C::loginFacebookColor().darker(125).name() },
        { QStringLiteral("gamil"), C::loginGamilColor().name() },
        { QStringLiteral("gamilDark125"), C::loginGamilColor().darker(125).name() },
        { QStringLiteral("gray"), C::grayColor().name() },
        { QStringLiteral("background"), C::backgroundColor().name() },
        { QStringLiteral("selection"), C::selectionColor().name() },
        { QStringLiteral("bodyText"), C::bodyTextColor().name() },
        { QStringLiteral("brightText"), C::brightTextColor().name() },
        { QStringLiteral("sectionText"), C::sectionTextColor().name() },
        { QStringLiteral("statusText"), C::statusTextColor().name() },
        { QStringLiteral("disabled"), C::disabledColor().name() },
        { QStringLiteral("disabledButton"), C::disabledButtonColor().name() },
        { QStringLiteral("disabledButtonText"), C::disabledButtonTextColor().name() },
        { QStringLiteral("fieldBorder"), C::fieldBorderColor().name() },
        { QStringLiteral("giftCodeBorder"), C::giftCodeBorderColor().name() },
        { QStringLiteral("alertCard"), C::alertCardColor().name() },
        { QStringLiteral("popUp"), C::css(C::popUpColor()) },
        { QStringLiteral("cardButton"), C::cardButtonColor().name() },
        { QStringLiteral("cardButtonPressed"), C::cardButtonPressedColor().name() },
        { QStringLiteral("ratingBadge"), C::ratingBadgeColor().name() },
        { QStringLiteral("outline"), C::css(C::outlineColor()) },
        { QStringLiteral("track"), C::css(C::trackColor()) },
        { QStringLiteral("divider"), C::css(C::dividerColor()) },
        { QStringLiteral("playPressed"), C::css(C::playPressedColor()) },
        { QStringLiteral("suggestHover"), C::css(C::suggestHoverColor()) },
        { QStringLiteral("playerPanel"), C::css(C::playerPanelColor()) },
        { QStringLiteral("playerPicker"), C::css(C::playerPickerColor()) },
        { QStringLiteral("posterButton"), C::css(C::posterButtonColor()) },
        { QStringLiteral("scrollHandle"), C::css(C::scrollHandleColor()) },
        { QStringLiteral("fontSmall"), JXFontFormat::css(JXFontFormat::smallSize) },
        { QStringLiteral("fontBody"), JXFontFormat::css(JXFontFormat::bodySize) },
        { QStringLiteral("cornerRadius"), px(JXMetrics::cornerRadius) },
        { QStringLiteral("cardRadius"), px(JXMetrics::cardRadius) },
        { QStringLiteral("popupRadius"), px(JXMetrics::popupRadius) },
        { QStringLiteral("smallButtonRadius"), px(JXMetrics::smallButtonRadius) },
        { QStringLiteral("badgeRadius"), px(JXMetrics::badgeRadius) },
        { QStringLiteral("pickerRowPadding"), px(JXMetrics::pickerRowPadding) },
        { QStringLiteral("pickerRingWidth"), px(JXMetrics::pickerRingWidth) },
    };
    // The see-through shades the sheet uses, as white22 or black150.
    for (int alpha : { 18, 20, 22, 30, 40, 46, 50, 60, 70, 80, 90 })
        v.insert(QStringLiteral("white%1").arg(alpha), C::css(C::white(alpha)));
    // The number is the alpha from 0 to 255, not a percentage: black150 is about 59 percent
    // opaque. A shade has to be listed here before the sheet can use it; writing @black160 means
    // adding 160 to this list, or sheet() finds no value for the word.
    for (int alpha : { 110, 140, 150, 170, 200 })
        v.insert(QStringLiteral("black%1").arg(alpha), C::css(C::black(alpha)));
    return v;
}

// Rules come in the order a widget's own sheet and its parent's used to win: the
// page-wide ones first, so that a control's own rule of the same weight comes later.
const char *const kSheet = R"(
/* Pages whose rows lie on the screen's own colour: the page and all within it. */
[look="clearTree"], [look="clearTree"] * { background: transparent; }
QScrollArea[look="clearArea"], [look="clearArea"] QScrollArea { background: transparent; }

/* Texts. */
[look="whiteText"] { color: @white; }
[look="grayText"] { color: @gray; }
[look="orangeText"] { color: @orange; }
[look="bodyText"] { color: @bodyText; }
[look="statusText"] { color: @statusText; }
[look="sectionText"] { color: @sectionText; }
[look="grayClearText"] { color: @gray; background: transparent; }
[look="sectionHeader"] { color: @gray; padding: 16px 14px 6px 14px; }
[look="tabLabel"] { color: @gray; }
[look="tabLabelSelected"] { color: @orange; }

/* Scroll areas with the thin indicators, and lists. */
QScrollArea[look="clearScroll"], [look="clearScroll"] QScrollArea { background: transparent; }
QListWidget[look="categoryList"] { background: transparent; color: @white; outline: none; }
@thinBars

QListWidget[look="suggestList"] { background: transparent; color: @white; outline: none; }
QListWidget[look="suggestList"]::item { background: @black150; padding-left: 44px; border-bottom: 1px solid @divider; }
QListWidget[look="suggestList"]::item:hover { background: @suggestHover; }
QListWidget[look="suggestList"]::item:selected { background: @suggestHover; border: 2px solid @orange; }

/* The kit: alerts, pop-ups, the bar's search field. */
[look="alertCard"] { background: @alertCard; }
QPushButton[look="alertPrimary"] { background: @orange; color: @white; border: none; border-radius: 19px; padding: 0 16px; font-weight: bold; }
QPushButton[look="alertPrimary"]:pressed { background: @orangeDark125; }
QPushButton[look="alertPrimary"]:focus { outline: none; }
QPushButton[look="alertButton"] { background: transparent; color: @brightText; border: 1px solid @white46; border-radius: 19px; padding: 0 16px; }
QPushButton[look="alertButton"]:pressed { background: @white20; }
QPushButton[look="alertButton"]:focus { outline: none; }
[look="popUpInfo"] { background: @popUp; }
QLineEdit[look="barSearch"] { background: transparent; color: @white; }

/* Buttons. */
QPushButton[look="bareButton"] { background: transparent; border: none; }
QPushButton[look="bareWhite"] { color: @white; background: transparent; border: none; }
QPushButton[look="borderless"] { border: none; }
QPushButton[look="retryBig"] { color: @white; background: @orange; border-radius: 4px; padding: 8px 22px; }
QPushButton[look="retrySmall"] { color: @white; background: @orange; border-radius: 4px; }
QPushButton[look="seeAll"] { color: @orange; border: none; padding: 0 4px; }
QPushButton[look="seeAll"]:pressed { color: @orangePressed; }
QPushButton[look="cardButton"] { color: @white; background: @cardButton; border-radius: @badgeRadius; padding: 0 12px; }
QPushButton[look="cardButton"]:pressed { background: @cardButtonPressed; }

/* The film's page. */
[look="filmCover"] { background: @black; }
QPushButton[look="filmRetry"] { background: @orange; color: @white; border: none; border-radius: 18px; font-weight: bold; }
[look="imdbBadge"] { background: @ratingBadge; border-radius: @badgeRadius; color: @black; }
[look="filmBadges"] { border: 1px solid @outline; border-radius: @badgeRadius; padding: 0 4px; }
QProgressBar[look="filmDownload"] { background: @track; border: none; }
QProgressBar[look="filmDownload"]::chunk { background: @orange; }
QPushButton[look="episodePlay"] { border: 1px solid @outline; border-radius: 15px; background: transparent; }
QPushButton[look="episodePlay"]:pressed, QPushButton[look="episodePlay"]:disabled { background: @playPressed; }
QPushButton[look="readMore"] { color: @white; background: transparent; border: none; text-align: left; padding-left: 10px; }
QPushButton[look="readMore"]:checked { color: @orange; }
QPushButton[look="seasonTab"] { color: @white; background: transparent; border: none; border-bottom: 2px solid transparent; }
QPushButton[look="seasonTab"]:checked { color: @orange; border-bottom: 2px solid @orange; }

/* Comments. */
QPlainTextEdit[look="commentBox"] { background: @white; color: @black; border-radius: @cardRadius; padding: 4px; }
QLineEdit[look="commentLine"] { background: @white; color: @black; border-radius: @cardRadius; padding: 0 8px; }
QPushButton[look="checkText"] { color: @gray; border: none; text-align: left; }
QPushButton[look="checkText"]:checked { color: @white; }
QPushButton[look="commentClose"] { color: @white; background: @fieldBorder; border: none; border-radius: @cornerRadius; padding: 0 18px; min-height: 34px; }
QPushButton[look="commentPost"] { color: @white; background: @orange; border: none; border-radius: @cornerRadius; padding: 0 18px; min-height: 34px; }
QPushButton[look="commentPost"]:disabled { background: @disabled; }
QPushButton[look="replyPost"] { color: @white; background: @orange; border: none; border-radius: @cornerRadius; padding: 0 12px; }
QPushButton[look="replyPostOff"] { color: @disabled; background: @selection; border: none; border-radius: @cornerRadius; padding: 0 12px; }
QPushButton[look="commentPrompt"] { text-align: left; padding: 0 10px; color: @gray; background: @selection; border: 1px solid @fieldBorder; border-radius: @cardRadius; }
QLineEdit[look="replyField"] { background: @selection; color: @white; border: 1px solid @fieldBorder; border-radius: @cornerRadius; padding: 0 6px; }
QLineEdit[look="replyField"]:focus { border-color: @orange; }
QPushButton[look="replyButton"] { color: @orange; border: none; padding: 0 6px; }
QPushButton[look="replyButton"]:disabled { color: @disabled; }
QPushButton[look="moreReplies"] { color: @orange; background: transparent; border: none; text-align: left; padding-left: 46px; }

/* The player. */
[look="playerPage"] { background: @black; }
[look="playerMessage"] { color: @white; @fontBody; background: @black150; border-radius: @cornerRadius; padding: 8px; }
[look="playerControls"] #playerTopBar, [look="playerControls"] #playerBottomBar { background: @black150; }
[look="playerControls"] QPushButton { color: @white; background: transparent; border: none; font-size: 18px; min-width: 36px; min-height: 36px; }
[look="playerControls"] QPushButton:disabled { color: @white70; }
[look="playerControls"] QPushButton:pressed { background: @white50; border-radius: @cornerRadius; }
[look="playerControls"] #playerMidPlay { background: @posterButton; border-radius: 32px; }
[look="playerControls"] #playerBack30, [look="playerControls"] #playerComment { background: @posterButton; border-radius: 24px; }
[look="playerControls"] QLabel { color: @white; background: transparent; font-size: 12px; }
[look="playerControls"] #playerSeekReadout, [look="playerControls"] #playerIntro, [look="playerControls"] #playerDisconnected { background: @black170; border-radius: 8px; }
[look="playerControls"] #playerSeekReadout QLabel, [look="playerControls"] #playerIntro QLabel, [look="playerControls"] #playerDisconnected QLabel { font-size: 16px; }
[look="playerControls"] #playerRetry { background: @orange; color: @white; border-radius: 16px; font-size: 14px; padding: 0 14px; min-height: 32px; }
[look="playerControls"] QSlider::groove:horizontal { height: 4px; background: @white90; }
[look="playerControls"] QSlider::sub-page:horizontal { background: @orange; }
[look="playerControls"] QSlider::handle:horizontal { background: @white; width: 14px; margin: -5px 0; border-radius: 7px; }
[look="playerControls"] #playerControlsTitle { @fontBody; }
[look="playerControls"] #playerSubtitles, [look="playerControls"] #playerQuality { @fontSmall; font-weight: bold; }
[look="playerEpisodePanel"] { background: @playerPanel; }
[look="playerEpisodePanel"] QScrollArea { background: transparent; border: none; }
[look="playerEpisodePanel"] #playerSeasonButtons, [look="playerEpisodePanel"] #playerEpisodeRows { background: transparent; }
[look="playerEpisodePanel"] QPushButton[season="true"] { color: @white; background: transparent; border: none; padding: 6px 8px; @fontSmall; }
[look="playerEpisodePanel"] QPushButton[season="true"]:checked { color: @orange; border-bottom: 2px solid @orange; }
[look="playerPickerBox"] { background: @playerPicker; border-radius: @cardRadius; }
[look="playerPickerBox"] QListWidget { background: transparent; border: none; color: @white; @fontBody; outline: none; }
[look="playerPickerBox"] QListWidget::item { height: 30px; border-radius: 14px; padding: 0 @pickerRowPadding; }
[look="playerPickerBox"] QListWidget::item:hover { background: @white30; }
/* The row the keys are on, while the list has them: an item "has the focus" only then. */
[look="playerPickerBox"] QListWidget::item:focus { background: @white30; border: @pickerRingWidth solid @orange; }
QLabel#playerSubtitle[look="subtitle"], QLabel#playerSubtitle[look="subtitleLarge"] { color: @white; background: @black140; border-radius: 4px; padding: 2px 8px; font-size: 16px; }
QLabel#playerSubtitle[look="subtitleLarge"] { font-size: 22px; }

/* The library. */
QPushButton[look="selectAll"] { color: @white; border: none; border-radius: @cornerRadius; text-align: left; padding: 0 14px; }
QPushButton[look="deleteAll"] { color: @orange; border: none; border-radius: @cornerRadius; padding: 0 14px; font-weight: bold; }
QPushButton[look="selectAll"]:hover, QPushButton[look="deleteAll"]:hover { background: @white22; }
QPushButton[look="selectAll"]:pressed, QPushButton[look="deleteAll"]:pressed { background: @white40; }

/* The account screens. */
QPushButton[look="loginOrange"], QPushButton[look="loginFacebook"], QPushButton[look="loginGamil"] { color: @white; border: none; border-radius: @cornerRadius; padding: 0 10px; }
QPushButton[look="loginOrange"] { background: @orange; }
QPushButton[look="loginFacebook"] { background: @facebook; }
QPushButton[look="loginGamil"] { background: @gamil; }
QPushButton[look="loginOrange"]:pressed { background: @orangeDark125; }
QPushButton[look="loginFacebook"]:pressed { background: @facebookDark125; }
QPushButton[look="loginGamil"]:pressed { background: @gamilDark125; }
QPushButton[look="loginOrange"]:disabled, QPushButton[look="loginFacebook"]:disabled, QPushButton[look="loginGamil"]:disabled { background: @disabledButton; color: @disabledButtonText; }
QLineEdit[look="loginField"] { color: @white; background: @black110; border: 1px solid @white60; border-radius: @cornerRadius; padding: 0 8px; }
QLineEdit[look="loginField"]:focus { border-color: @orange; }
QLineEdit[look="popupField"] { color: @white; background: @white18; border: none; border-bottom: 1px solid @white80; padding: 0 6px; }
QLineEdit[look="popupField"]:focus { border-bottom-color: @orange; }
QLineEdit[look="profileEditable"], QLineEdit[look="profileLocked"] { background: @selection; border: none; border-radius: @cornerRadius; padding: 0 8px; }
QLineEdit[look="profileEditable"] { color: @white; }
QLineEdit[look="profileLocked"] { color: @gray; }
QPushButton[look="profileUpdate"] { color: @white; background: @orange; border: none; border-radius: @popupRadius; }
QPushButton[look="profileUpdate"]:disabled { background: @disabledButton; }
[look="contentAlertView"] { background: @black200; border-radius: @popupRadius; }
[look="popupView"] { background: @selection; border-radius: @popupRadius; }
[look="popupAvatar"] { border: 2px solid @white; border-radius: 28px; background: @orange; }
QPushButton[look="popupSubmit"] { color: @white; background: @orange; border: none; border-radius: @cornerRadius; }
[look="avatarRing"] { border: 1.5px solid @white; border-radius: 32px; }
QPushButton[look="avatarSmall"], QPushButton[look="avatarLarge"] { background: @orange; border: 1.5px solid @white; }
QPushButton[look="avatarSmall"] { border-radius: 28px; }
QPushButton[look="avatarLarge"] { border-radius: 32px; }
QTextBrowser[look="aboutText"] { background: transparent; color: @white; padding: 10px; }
QTreeWidget[look="userInfoTree"] { background: @background; color: @white; border: none; }
QPushButton[look="bankItem"] { color: @white; background: @selection; border: none; border-radius: @smallButtonRadius; padding: 0 2px; }
QLineEdit[look="giftCode"] { color: @white; background: @selection; border: 0.8px solid @giftCodeBorder; border-radius: @smallButtonRadius; padding: 8px; }
QPushButton[look="actionButton"], QPushButton[look="actionQuiet"] { color: @white; border: none; border-radius: @smallButtonRadius; padding: 0 14px; }
QPushButton[look="actionButton"] { background: @orange; }
QPushButton[look="actionQuiet"] { background: @selection; }
QLineEdit[look="formField"], QPlainTextEdit[look="formField"] { color: @white; background: @selection; border: 1px solid @fieldBorder; border-radius: 4px; padding: 6px; }
QLineEdit[look="formField"]:focus, QPlainTextEdit[look="formField"]:focus { border-color: @orange; }

/* The application's frame: the update screen and the share sheet. */
QTextEdit[look="updateNotes"] { background: transparent; color: @brightText; }
QPushButton[look="updatePrimary"] { background: @orange; color: @white; border: none; border-radius: @smallButtonRadius; }
QPushButton[look="updatePrimary"]:pressed { background: @orangeDark120; }
QPushButton[look="updateButton"] { background: @white30; color: @white; border: 1px solid @white90; border-radius: @smallButtonRadius; }
QPushButton[look="updateButton"]:pressed { background: @white60; }
[look="shareCard"] { background: @selection; border-radius: 14px; }
QPushButton[look="sharePrimary"], QPushButton[look="shareButton"] { color: @white; border: none; border-radius: 8px; }
QPushButton[look="sharePrimary"] { background: @orange; }
QPushButton[look="sharePrimary"]:pressed { background: @orangeDark120; }
QPushButton[look="shareButton"] { background: @white20; }
QPushButton[look="shareButton"]:pressed { background: @white40; }
)";

// The kit's thin indicators, on the bars of every area that asks for them by its look.
QString thinBars()
{
    // An area gets the thin bars by having one of these looks. The rules made here name all three,
    // and rulesByLook() later gives each look its own share. To add a look, put its selector in
    // this list in the same form, with the look first.
    const QStringList areas
        = { QStringLiteral("[look=\"clearScroll\"]"), QStringLiteral("[look=\"categoryList\"]"),
            QStringLiteral("[look=\"thinBars\"]") };
    // Puts each area in front of the part and joins the results with commas. For
    // "QScrollBar:vertical" that starts as [look="clearScroll"] QScrollBar:vertical,
    // [look="categoryList"] QScrollBar:vertical. The area is repeated because a comma starts a new
    // selector: written once, it would hold for the first part only, and rulesByLook() would meet
    // selectors without a look.
    const auto within = [&areas](const QString &part) {
        QStringList selectors;
        for (const QString &area : areas)
            selectors << area + u' ' + part;
        return selectors.join(QStringLiteral(", "));
    };
    // The add-line and sub-line parts are the arrow buttons at the ends, taken away by a size of
    // 0. The add-page and sub-page parts are the track on both sides of the handle, left
    // see-through so that the content shows. The minimum lengths keep the handle from shrinking to
    // a dot in a very long list. @scrollHandle is still a word here, and sheet() fills it in
    // afterwards.
    return within(QStringLiteral("QScrollBar:vertical"))
        + QStringLiteral(" { width: 6px; background: transparent; margin: 2px 1px; }\n")
        + within(QStringLiteral("QScrollBar:horizontal"))
        + QStringLiteral(" { height: 6px; background: transparent; margin: 1px 2px; }\n")
        + within(QStringLiteral("QScrollBar::handle"))
        + QStringLiteral(" { background: @scrollHandle; border-radius: 2px;"
                         " min-height: 30px; min-width: 30px; }\n")
        + within(QStringLiteral("QScrollBar::add-line")) + QStringLiteral(", ")
        + within(QStringLiteral("QScrollBar::sub-line"))
        + QStringLiteral(" { width: 0; height: 0; }\n")
        + within(QStringLiteral("QScrollBar::add-page")) + QStringLiteral(", ")
        + within(QStringLiteral("QScrollBar::sub-page"))
        + QStringLiteral(" { background: transparent; }\n");
}

// A look's rules: every rule, of the sheet as it stands, whose selectors begin with
// the look, each cut down to those selectors. A rule that styles what lies in a widget
// goes with the widget's look.
QHash<QString, QString> rulesByLook(const QString &sheet)
{
    // The match is the shortest one, so each comment ends at its own closing mark instead of
    // running on to the last one in the sheet. The dot has to match line breaks too, or a comment
    // over several lines would stay in.
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Reads the look out of a selector's first part: an optional type and object name, then the
    // look as the first attribute. Both QPushButton[look="seeAll"]:pressed and
    // QLabel#playerSubtitle[look="subtitle"] fit. In [look="playerControls"] QLabel it is the
    // outer widget's look that counts, so the rule goes to the widget that holds the label.
    static const QRegularExpression key(QStringLiteral("^[^\\s\\[]*\\[look=\"(\\w+)\"\\]"));
    QString text = sheet;
    // Comments go before any splitting. They hold commas of their own and stand right in front of
    // a rule, so their words would otherwise be taken for selectors.
    text.remove(comment);
    QHash<QString, QString> byLook;
    // Cutting at each closing brace gives one rule per piece, which works because the sheet has no
    // nested blocks and no braces inside values. The pieces are views into text, so text must stay
    // unchanged while the loop runs.
    for (const QStringView rule : QStringView(text).split(u'}', Qt::SkipEmptyParts)) {
        // What follows the last rule is only a line break, with no opening brace, and is passed
        // over.
        const qsizetype open = rule.indexOf(u'{');
        if (open < 0)
            continue;
        // The looks of this one rule, each listed once however many of its selectors share it. The
        // rule for clearTree names that look twice and still has to be added to it once, with both
        // selectors.
        QStringList looks;
        QHash<QString, QStringList> selectors;
        // A comma may stand only between selectors, never inside one, as this split knows nothing
        // of quotes or brackets.
        for (const QStringView selector : rule.left(open).split(u',')) {
            const QString trimmed = selector.trimmed().toString();
            const QRegularExpressionMatch match = key.match(trimmed);
            // A widget receives rules by look alone, so a rule for a bare type, such as
            // QPushButton { ... }, would have no widget to go to. Builds with assertions stop here
            // on such a rule.
            Q_ASSERT_X(match.hasMatch(), "JXStyleSheet", "a rule that no look selects");
            const QString look = match.captured(1);
            if (!selectors.contains(look))
                looks << look;
            selectors[look] << trimmed;
        }
        // Starts at the opening brace and lacks the closing one, which the split took away; it is
        // put back when the rule is written out. A rule shared by loginOrange, loginFacebook and
        // loginGamil ends up as three rules with the same body, one for each look. They are
        // appended in the sheet's order, and that order matters: a held button is usually hovered
        // too, and selectAll shows its pressed shade only because that rule comes after the
        // equally weighted hover rule.
        const QString body = rule.mid(open).trimmed().toString();
        for (const QString &look : std::as_const(looks))
            byLook[look] += selectors.value(look).join(QStringLiteral(", ")) + u' ' + body
                + QStringLiteral(" }\n");
    }
    return byLook;
}

} // namespace

namespace JXStyleSheet {

QString sheet()
{
    // The template is read as Latin-1, one byte to a character, so it should be kept to plain
    // ASCII.
    QString sheet = QString::fromLatin1(kSheet);
    // Has to come before the words are filled in: the rules put in here contain @scrollHandle, and
    // values() has no entry for thinBars itself.
    sheet.replace(QStringLiteral("@thinBars"), thinBars());
    const QHash<QString, QString> named = values();
    // Takes the longest run of letters and digits after the @. So @orangeDark125 is looked up
    // whole, where replacing one key after another could turn its beginning into the plain orange
    // and leave "Dark125" behind.
    static const QRegularExpression word(QStringLiteral("@([A-Za-z][A-Za-z0-9]*)"));
    QString filled;
    qsizetype from = 0;
    // Goes through the sheet once and writes into a second string, so the positions of the matches
    // stay right although values and words differ in length. "color: @gray;" comes out as "color:
    // #929294;". Text put in is not searched again, which means a value cannot itself contain an
    // @word.
    for (auto it = word.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const auto value = named.constFind(match.captured(1));
        // Catches a misspelt or unlisted word while developing. Where assertions are off, the word
        // stays in the text as it was written.
        Q_ASSERT_X(value != named.constEnd(), "JXStyleSheet", "a word the sheet has no value for");
        filled += QStringView(sheet).mid(from, match.capturedStart() - from);
        filled += value != named.constEnd() ? *value : match.captured(0);
        // The next piece of plain text begins right behind this word.
        from = match.capturedEnd();
    }
    // The text after the last word, or the entire sheet if it has no words at all.
    filled += QStringView(sheet).mid(from);
    return filled;
}

QString rulesOf(const QString &look)
{
    // Built on the first call and then reused, so filling and splitting the sheet happens once
    // here, however many widgets are styled. Colours and sizes are therefore fixed from that
    // moment on. A look without rules gives an empty text, and setLook() then leaves the widget
    // with an empty sheet.
    static const QHash<QString, QString> byLook = rulesByLook(sheet());
    return byLook.value(look);
}

// Gives the widget a look in place of the one it had, and replaces whatever sheet was set on it.
// The widget must not be null. It can be called again at any time, for instance to go from
// tabLabel to tabLabelSelected.
void setLook(QWidget *widget, const char *look)
{
    const QString name = QString::fromLatin1(look);
    // Set before the sheet, because the selectors test this property when the widget is styled.
    // Changing the property alone would not restyle it.
    widget->setProperty("look", name);
    const QString rules = rulesOf(name);
    // Styling a widget again also restyles all it contains, so the same look set twice skips the
    // work. The rules carry the look's name in their selectors, so two looks that have rules
    // differ here. After setLookFontPixels() the sheet has an extra rule, so setting the same look
    // again does go through and takes that size away.
    if (widget->styleSheet() != rules) {
        // Restyling puts back the font each widget had when it was first styled (Qt keeps
        // it in this property): the font set since, a title fitted to its tab, is the one
        // to keep.
        widget->setProperty("_q_styleSheetWidgetFont", QVariant());
        // A sheet reaches down to the children, so their remembered fonts must be dropped as well.
        // findChildren() returns those at any depth, not only the direct ones.
        const QList<QWidget *> within = widget->findChildren<QWidget *>();
        for (QWidget *child : within)
            child->setProperty("_q_styleSheetWidgetFont", QVariant());
        widget->setStyleSheet(rules);
    }
    // Styled now, so that a size read before the widget shows counts the look's font.
    widget->ensurePolished();
}

// Keeps the look's rules and adds one for the font size. With 0 or less nothing is added, which
// brings back the look's own size. The size has to go through the sheet, because a font size there
// wins over one given with setFont().
void setLookFontPixels(QWidget *widget, int pixels)
{
    // The property that setLook() left on the widget. The new rule repeats it in its selector, so
    // the rule no longer applies once the look changes.
    const QString look = widget->property("look").toString();
    QString rules = rulesOf(look);
    if (pixels > 0) {
        // As precise as the look's own rules (type, name and look), and after them.
        QString selector = QString::fromLatin1(widget->metaObject()->className());
        // The object name is needed where the look's own rule has one. For a QLabel named
        // playerSubtitle with the look subtitle and 20 pixels, the added rule is
        // QLabel#playerSubtitle[look="subtitle"] { font-size: 20px; }. Without the name it would
        // weigh less than the sheet's rule, and the text would stay at 16.
        if (!widget->objectName().isEmpty())
            selector += QLatin1Char('#') + widget->objectName();
        // Added at the end, since of two rules with equal weight the later one wins.
        rules += QStringLiteral("\n%1[look=\"%2\"] { %3; }")
                     .arg(selector, look, JXFontFormat::css(pixels));
    }
    // Asking again for the size already set costs no restyling, so this can be called on each
    // layout.
    if (widget->styleSheet() != rules)
        widget->setStyleSheet(rules);
    // Applies the new font at once, for callers that measure the text right after this.
    widget->ensurePolished();
}

} // namespace JXStyleSheet
