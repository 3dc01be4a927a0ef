#include "SourceScan.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace SourceScan {

namespace {

struct Allowed
{
    const char *file;
    const char *call;
    int count;
    const char *reason;
};

// What of a style sheet or a colour may stay outside ui/style, by file and what was
// found, with the reason. Each must still be there.
const QList<Allowed> kAllowedColours = {
    { "player/JXPlayerListView.cpp", ".setAlpha(255)", 1,
      "the player panel's colour made opaque under the episode list: the panel's own lets "
      "the subtitle's letters through" },
};

// The screens' lookups of a seam, exactly.
const QList<Allowed> kSeamLookups = {
    { "account/LoginView.cpp", "AppState::current()", 1,
      "the sign-in overlay's picture for the window's shape: the overlay is opened by the sign-in "
      "helper, which has no application state to hand it" },
    { "account/LoginView.cpp", "Navigator::current()", 1,
      "the film the tablet showed opens again once the overlay has faded, after its opener is "
      "gone" },
    { "browse/BrowseHelper.cpp", "Navigator::current()", 1,
      "BrowseHelper::openFilm, the static opener of a film for every cell and row of the "
      "catalogue" },
    { "browse/BrowseHelper.cpp", "Shell::current()", 1,
      "BrowseHelper::pushScreen, the static push of the catalogue's cells and rows" },
    { "comments/JXCommentText.cpp", "Navigator::current()", 1,
      "showLoginAlert, the free function the comment cells ask to sign in through" },
    { "detail/DetailLoginGate.cpp", "Navigator::current()", 1,
      "DetailLoginGate::ask, static: the sign-in is opened when the alert is answered, its asker "
      "maybe gone" },
};

// The screens' calls to a singleton, exactly.
const QList<Allowed> kSingletonCalls = {
    { "account/AccountRows.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "account/AccountRows.cpp", "ImageLoader::sharedInstance()", 1,
      "pictures by address: the kit's loader" },
    { "account/AccountRows.cpp", "JXShowLoginViewHelper::shareInstance()", 3,
      "the sign-in overlay's opener" },
    { "account/AccountRows.cpp", "JXUserObject::sharedInstance()", 4,
      "the signed-in user's record" },
    { "account/FeedbackViewController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "account/JXAboutViewController.cpp", "ImageLoader::sharedInstance()", 2,
      "pictures by address: the kit's loader" },
    { "account/JXAboutViewController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "account/JXAboutViewController.cpp", "NetworkPolicy::shared()", 1,
      "the one point every request goes through" },
    { "account/JXExtendViewController.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "account/JXExtendViewController.cpp", "JXShowLoginViewHelper::shareInstance()", 1,
      "the sign-in overlay's opener" },
    { "account/JXExtendViewController.cpp", "JXUserObject::sharedInstance()", 2,
      "the signed-in user's record" },
    { "account/JXHistoryViewController.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "account/JXHistoryViewController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "account/JXMoreViewController.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "account/JXMoreViewController.cpp", "JXUserObject::sharedInstance()", 4,
      "the signed-in user's record" },
    { "account/JXShowLoginViewHelper.cpp", "JXShowLoginViewHelper::shareInstance()", 1,
      "the sign-in overlay's opener" },
    { "account/JXUserInfoViewController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "account/LoginView.cpp", "AppState::current()", 1,
      "the sign-in overlay's picture for the window's shape: the overlay is opened by the sign-in "
      "helper, which has no application state to hand it" },
    { "account/LoginView.cpp", "ImageLoader::sharedInstance()", 1,
      "pictures by address: the kit's loader" },
    { "account/LoginView.cpp", "JXAPIEngineer::sharedInstance()", 3,
      "the service's client, for the screen's own requests" },
    { "account/LoginView.cpp", "JXCustomPopoverViewController::sharedInstance()", 1,
      "the tablet's one popover, the kit's" },
    { "account/LoginView.cpp", "JXShowLoginViewHelper::shareInstance()", 5,
      "the sign-in overlay's opener" },
    { "account/LoginView.cpp", "JXUserObject::sharedInstance()", 3, "the signed-in user's record" },
    { "account/LoginView.cpp", "Navigator::current()", 1,
      "the film the tablet showed opens again once the overlay has faded, after its opener is "
      "gone" },
    { "account/MoreController.cpp", "JXShowLoginViewHelper::shareInstance()", 1,
      "the sign-in overlay's opener" },
    { "account/MoreController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "account/MoreViewController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "account/RequestNewFilmViewController.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "account/UpdateUserInfoView.cpp", "ImageLoader::sharedInstance()", 1,
      "pictures by address: the kit's loader" },
    { "account/UpdateUserInfoView.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "account/UpdateUserInfoView.cpp", "JXUserObject::sharedInstance()", 2,
      "the signed-in user's record" },
    { "account/UserInfoViewController.cpp", "ImageLoader::sharedInstance()", 1,
      "pictures by address: the kit's loader" },
    { "account/UserInfoViewController.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "account/UserInfoViewController.cpp", "JXCustomPopoverViewController::sharedInstance()", 2,
      "the tablet's one popover, the kit's" },
    { "account/UserInfoViewController.cpp", "JXUserObject::sharedInstance()", 2,
      "the signed-in user's record" },
    { "browse/BrowseHelper.cpp", "JXCustomPopoverViewController::sharedInstance()", 1,
      "the tablet's one popover, the kit's" },
    { "browse/BrowseHelper.cpp", "Navigator::current()", 1,
      "BrowseHelper::openFilm, the static opener of a film for every cell and row of the "
      "catalogue" },
    { "browse/BrowseHelper.cpp", "Shell::current()", 1,
      "BrowseHelper::pushScreen, the static push of the catalogue's cells and rows" },
    { "browse/BrowseScreens.cpp", "ImageLoader::sharedInstance()", 1,
      "pictures by address: the kit's loader" },
    { "browse/BrowseScreens.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "browse/JXCategoryFilmView.cpp", "ImageLoader::sharedInstance()", 1,
      "pictures by address: the kit's loader" },
    { "browse/JXCategoryFilmView.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "browse/JXCategoryFilmView.cpp", "JXCustomPopoverView::sharedInstance()", 2,
      "the tablet's one popover's view, the kit's" },
    { "browse/JXFeatureRows.cpp", "GaiTrackManager::sharedTracker()", 3,
      "the tracker, told what the user opened or pressed" },
    { "browse/JXFeatureRows.cpp", "ImageLoader::sharedInstance()", 2,
      "pictures by address: the kit's loader" },
    { "browse/JXFeatureRows.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "browse/JXFeatureRows.cpp", "JXGetSizeItemHelper::sharedInstance()", 2,
      "the kit's sizes by device" },
    { "browse/JXFeatureRows.cpp", "JXUserVideoManager::sharedInstance()", 2,
      "the user's stored films" },
    { "browse/JXFeatureTableView.cpp", "JXAPIEngineer::sharedInstance()", 4,
      "the service's client, for the screen's own requests" },
    { "browse/JXFeatureTableView.cpp", "JXGetSizeItemHelper::sharedInstance()", 4,
      "the kit's sizes by device" },
    { "browse/JXFeatureTableView.cpp", "JXUserObject::sharedInstance()", 4,
      "the signed-in user's record" },
    { "browse/JXFeatureTableView.cpp", "JXUserVideoManager::sharedInstance()", 1,
      "the user's stored films" },
    { "browse/JXFeatureTableView.cpp", "Reachability::shared()", 1, "whether the network is up" },
    { "browse/JXFeatureViewController.cpp", "Clock::shared()", 1,
      "the program's clock, which a test drives" },
    { "browse/JXFeatureViewController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "browse/JXFilmCollectionViewCell.cpp", "ImageLoader::sharedInstance()", 1,
      "pictures by address: the kit's loader" },
    { "browse/JXFilmCollectionViewCell.cpp", "JXGetSizeItemHelper::sharedInstance()", 2,
      "the kit's sizes by device" },
    { "browse/JXICarouseView.cpp", "Clock::shared()", 2,
      "the program's clock, which a test drives" },
    { "browse/JXICarouseView.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "browse/JXICarouseView.cpp", "ImageLoader::sharedInstance()", 2,
      "pictures by address: the kit's loader" },
    { "browse/JXICarouseView.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "browse/JXICarouseView.cpp", "JXGetSizeItemHelper::sharedInstance()", 2,
      "the kit's sizes by device" },
    { "browse/JXNewTopChartView.cpp", "Clock::shared()", 3,
      "the program's clock, which a test drives" },
    { "browse/JXNewTopChartView.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "browse/JXNewTopChartView.cpp", "JXAPIEngineer::sharedInstance()", 2,
      "the service's client, for the screen's own requests" },
    { "browse/JXNewTopChartView.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "browse/JXNewTopChartView.cpp", "JXGetSizeItemHelper::sharedInstance()", 1,
      "the kit's sizes by device" },
    { "browse/JXTopChartPages.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "browse/JXTopChartPages.cpp", "JXAPIEngineer::sharedInstance()", 5,
      "the service's client, for the screen's own requests" },
    { "browse/JXTopChartPages.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "comments/CommentController.cpp", "ImageLoader::sharedInstance()", 3,
      "pictures by address: the kit's loader" },
    { "comments/JXAvatarPictures.cpp", "ImageLoader::sharedInstance()", 2,
      "pictures by address: the kit's loader" },
    { "comments/JXCommendViewController.cpp", "Clock::shared()", 1,
      "the program's clock, which a test drives" },
    { "comments/JXCommendViewController.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "comments/JXCommendViewController.cpp", "JXCustomPopoverViewController::sharedInstance()", 2,
      "the tablet's one popover, the kit's" },
    { "comments/JXCommendViewController.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "comments/JXCommendViewController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "comments/JXCommentAvatarView.cpp", "ImageLoader::sharedInstance()", 1,
      "pictures by address: the kit's loader" },
    { "comments/JXCommentCustomView.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "comments/JXCommentCustomView.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "comments/JXCommentCustomView.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "comments/JXCommentListView.cpp", "JXUserObject::sharedInstance()", 2,
      "the signed-in user's record" },
    { "comments/JXCommentPosting.cpp", "CommentCoolDown::sharedInstance()", 3,
      "the wait between two comments, shared by every comment bar" },
    { "comments/JXCommentPosting.cpp", "JXAPIEngineer::sharedInstance()", 4,
      "the service's client, for the screen's own requests" },
    { "comments/JXCommentPosting.cpp", "JXUserObject::sharedInstance()", 3,
      "the signed-in user's record" },
    { "comments/JXCommentText.cpp", "Navigator::current()", 1,
      "showLoginAlert, the free function the comment cells ask to sign in through" },
    { "comments/JXCommentsSection.cpp", "Clock::shared()", 2,
      "the program's clock, which a test drives" },
    { "comments/JXCommentsSection.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "comments/JXCommentsSection.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "comments/JXDetailCommentHeader.cpp", "JXUserObject::sharedInstance()", 2,
      "the signed-in user's record" },
    { "comments/JXRateView.cpp", "Clock::shared()", 2, "the program's clock, which a test drives" },
    { "comments/JXRateView.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "comments/JXRateView.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "detail/DetailLoginGate.cpp", "Navigator::current()", 1,
      "DetailLoginGate::ask, static: the sign-in is opened when the alert is answered, its asker "
      "maybe gone" },
    { "detail/EpisodeLinkResolver.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
    { "detail/JXDescriptionTableView.cpp", "GaiTrackManager::sharedTracker()", 2,
      "the tracker, told what the user opened or pressed" },
    { "detail/JXDescriptionTableView.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "detail/JXDescriptionTableView.cpp", "JXGetSizeItemHelper::sharedInstance()", 1,
      "the kit's sizes by device" },
    { "detail/JXDescriptionTableView.cpp", "LoginState::shared()", 1,
      "whether the user is signed in, and its changes" },
    { "detail/JXDetailEpisodeCell.cpp", "DLManager::attachListenerWithObject()", 1,
      "a download's progress for a cell, static, through the engine" },
    { "detail/JXDetailEpisodeCell.cpp", "DLManager::shareInstance()", 3, "the download engine" },
    { "detail/JXDetailEpisodeCell.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "detail/JXDetailEpisodeCell.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "detail/JXDetailEpisodeCell.cpp", "LoginState::shared()", 1,
      "whether the user is signed in, and its changes" },
    { "detail/JXFilmDetailViewController.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "detail/JXFilmDetailViewController.cpp", "ImageLoader::sharedInstance()", 1,
      "pictures by address: the kit's loader" },
    { "detail/JXFilmDetailViewController.cpp", "JXAPIEngineer::sharedInstance()", 2,
      "the service's client, for the screen's own requests" },
    { "detail/JXFilmDetailViewController.cpp", "JXCustomPopoverViewController::sharedInstance()", 1,
      "the tablet's one popover, the kit's" },
    { "detail/JXFilmDetailViewController.cpp", "JXFacebookHelper::shareFacebookWithURL()", 1,
      "the share sheet's static opener, through the navigator" },
    { "detail/JXFilmDetailViewController.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "detail/JXFilmDetailViewController.cpp", "LoginState::shared()", 4,
      "whether the user is signed in, and its changes" },
    { "detail/JXFilmDetailViewController.cpp", "Reachability::shared()", 1,
      "whether the network is up" },
    { "detail/JXHeaderFilmDetailView.cpp", "DLManager::attachListenerWithObject()", 1,
      "a download's progress for a cell, static, through the engine" },
    { "detail/JXHeaderFilmDetailView.cpp", "DLManager::shareInstance()", 2, "the download engine" },
    { "detail/JXHeaderFilmDetailView.cpp", "GaiTrackManager::sharedTracker()", 1,
      "the tracker, told what the user opened or pressed" },
    { "detail/JXHeaderFilmDetailView.cpp", "JXFacebookHelper::sharedInstance()", 1,
      "the social client's app events" },
    { "detail/JXHeaderFilmDetailView.cpp", "LoginState::shared()", 4,
      "whether the user is signed in, and its changes" },
    { "downloads/DownloadListController.cpp", "Clock::shared()", 3,
      "the program's clock, which a test drives" },
    { "downloads/DownloadListController.cpp", "DLManager::attachListenerWithObject()", 1,
      "a download's progress for a cell, static, through the engine" },
    { "downloads/DownloadListController.cpp", "DLManager::shareInstance()", 6,
      "the download engine" },
    { "downloads/DownloadListController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "downloads/DownloadedController.cpp", "DLManager::shareInstance()", 1,
      "the download engine" },
    { "downloads/DownloadingCell.cpp", "ImageLoader::sharedInstance()", 2,
      "pictures by address: the kit's loader" },
    { "downloads/JXLibFilmPages.cpp", "GaiTrackManager::sharedTracker()", 2,
      "the tracker, told what the user opened or pressed" },
    { "downloads/JXLibFilmPages.cpp", "ImageLoader::sharedInstance()", 2,
      "pictures by address: the kit's loader" },
    { "downloads/JXLibFilmPages.cpp", "JXFacebookHelper::sharedInstance()", 2,
      "the social client's app events" },
    { "downloads/JXLibFilmPages.cpp", "JXGetSizeItemHelper::sharedInstance()", 2,
      "the kit's sizes by device" },
    { "downloads/JXLibFilmPages.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "downloads/JXLibFilmPages.cpp", "JXUserVideoManager::sharedInstance()", 2,
      "the user's stored films" },
    { "downloads/JXLibraryViewController.cpp", "JXUserObject::sharedInstance()", 1,
      "the signed-in user's record" },
    { "downloads/RegistedFilmsController.cpp", "JXAPIEngineer::sharedInstance()", 1,
      "the service's client, for the screen's own requests" },
};

const QStringList kSingletonFolders
    = { QStringLiteral("account"), QStringLiteral("browse"), QStringLiteral("comments"),
        QStringLiteral("detail"), QStringLiteral("downloads") };

// Static helpers that reach a singleton inside: a call to any of them is one.
const QStringList kSingletonHelpers
    = { QStringLiteral("JXShowLoginViewHelper"), QStringLiteral("JXFacebookHelper"),
        QStringLiteral("DLManager") };

QString lineText(const QString &code, int line)
{
    return code.section(u'\n', line - 1, line - 1).trimmed();
}

// The call's text from at to its closing bracket on the same line, or to the end of
// what matched when the bracket closes on a later line.
QString upToClose(const QString &line, qsizetype at, qsizetype matchEnd)
{
    if (matchEnd == 0 || (line.at(matchEnd - 1) != u'(' && line.at(matchEnd - 1) != u'{'))
        return line.mid(at, matchEnd - at).simplified();
    int depth = 0;
    for (qsizetype i = matchEnd - 1; i < line.size(); ++i) {
        if (line.at(i) == u'(' || line.at(i) == u'{')
            ++depth;
        else if ((line.at(i) == u')' || line.at(i) == u'}') && --depth == 0)
            return line.mid(at, i + 1 - at).simplified();
    }
    return line.mid(at, matchEnd - at).simplified();
}

// Whether the text before a Class::name( on its line makes it the function's
// definition: a return type at the line's start (or nothing, for one on the line above).
bool isDefinition(const QString &before)
{
    static const QRegularExpression type(
        QStringLiteral("^(?:(?:const\\s+)?(?!(?:return|co_return|else|case|throw|new|delete)\\b)"
                       "[A-Za-z_][\\w:<>]*(?:\\s*[&*]\\s*|\\s+))?$"));
    return type.match(before).hasMatch();
}

QString sourceForm(const QList<Calls> &table)
{
    QString out;
    for (const Calls &row : table) {
        out += QStringLiteral("    { \"%1\", \"%2\", %3,\n      \"%4\" },\n")
                   .arg(row.file, row.call)
                   .arg(row.count)
                   .arg(QString(row.reason).replace(u'"', QStringLiteral("\\\"")));
    }
    return out;
}

// The found calls against the allowed table: what differs, then the found table whole
// (reasons kept, or taken from the same call elsewhere) to paste over the allowed one.
QStringList tableFaults(QList<Calls> found, const QList<Allowed> &allowed, const QString &what)
{
    QMap<std::pair<QString, QString>, const Allowed *> byPlace;
    QMap<QString, QString> reasonOfCall;
    for (const Allowed &row : allowed) {
        byPlace.insert({ QString::fromUtf8(row.file), QString::fromUtf8(row.call) }, &row);
        reasonOfCall.insert(QString::fromUtf8(row.call), QString::fromUtf8(row.reason));
    }
    QStringList faults;
    for (Calls &row : found) {
        const Allowed *known = byPlace.take({ row.file, row.call });
        if (known) {
            row.reason = QString::fromUtf8(known->reason);
            if (known->count != row.count)
                faults << QStringLiteral("%1: %2 %3 times, allowed %4")
                              .arg(row.file, row.call)
                              .arg(row.count)
                              .arg(known->count);
        } else {
            row.reason = reasonOfCall.value(row.call);
            faults << QStringLiteral("%1: %2 %3 times, not allowed")
                          .arg(row.file, row.call)
                          .arg(row.count);
        }
    }
    for (auto it = byPlace.cbegin(); it != byPlace.cend(); ++it)
        faults << QStringLiteral("%1: %2 allowed %3 times, no longer found")
                      .arg(it.key().first, it.key().second)
                      .arg(it.value()->count);
    if (!faults.isEmpty())
        faults << QStringLiteral("The %1 found, as the table's source:\n%2")
                      .arg(what, sourceForm(found));
    return faults;
}

// The calls (Class::function, the pattern's two captures) in the sources, counted per
// file and call, in file and call order; definitions skipped.
QList<Calls> callsIn(const QList<Source> &sources, const QRegularExpression &call,
                     const std::function<bool(const QRegularExpressionMatch &)> &counts)
{
    QList<Calls> found;
    for (const Source &source : sources) {
        QMap<QString, int> perCall;
        const QStringList lines = withoutComments(source.code).split(u'\n');
        for (const QString &line : lines) {
            for (const QRegularExpressionMatch &m : call.globalMatch(line)) {
                if (counts(m) && !isDefinition(line.left(m.capturedStart())))
                    ++perCall[m.captured(1) + QStringLiteral("::") + m.captured(2)
                              + QStringLiteral("()")];
            }
        }
        for (auto it = perCall.cbegin(); it != perCall.cend(); ++it)
            found.append({ source.file, it.key(), it.value(), QString() });
    }
    return found;
}

QStringList withReadFault(const QString &fault, QStringList faults)
{
    if (!fault.isEmpty())
        faults.prepend(fault);
    return faults;
}

} // namespace

Read read(const QString &root, qsizetype least, const QStringList &patterns)
{
    Read out;
    const QDir dir(root);
    QDirIterator it(root, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            out.fault = QStringLiteral("%1: %2").arg(path, file.errorString());
            continue;
        }
        out.sources.append({ dir.relativeFilePath(path), QString::fromUtf8(file.readAll()) });
    }
    std::sort(out.sources.begin(), out.sources.end(),
              [](const Source &a, const Source &b) { return a.file < b.file; });
    if (out.fault.isEmpty() && out.sources.size() < least)
        out.fault = QStringLiteral("read %1 files of %2 under %3, fewer than the %4 expected")
                        .arg(out.sources.size())
                        .arg(patterns.join(u' '), root)
                        .arg(least);
    return out;
}

QString withoutComments(const QString &code)
{
    QString out = code;
    enum { Code, Line, Block, String, Char } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/')
                state = Line;
            else if (c == u'/' && next == u'*')
                state = Block;
            else if (c == u'"')
                state = String;
            else if (c == u'\'')
                state = Char;
            break;
        case String:
        case Char:
            if (c == u'\\')
                ++i;
            else if (c == (state == String ? u'"' : u'\''))
                state = Code;
            break;
        case Line:
            if (c == u'\n')
                state = Code;
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                out[i] = u' ';
                out[++i] = u' ';
                state = Code;
            }
            break;
        }
        if ((state == Line || state == Block) && c != u'\n')
            out[i] = u' ';
    }
    return out;
}

QList<Finding> styleAndColoursIn(const QString &code)
{
    static const QRegularExpression inCode(QStringLiteral(
        "setStyleSheet\\s*\\("
        "|\\bQt::(?:white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan"
        "|magenta|darkMagenta|yellow|darkYellow|gray|darkGray|lightGray|transparent|color0"
        "|color1)\\b"
        "|\\bQt::GlobalColor\\b|\\busing\\s+namespace\\s+Qt\\s*;"
        "|\\bQColorConstants::(?:Svg::)?\\w+"
        "|\\bQColor::from\\w+\\s*\\("
        // Built from channels, text or another way than a colour of the palette.
        "|\\bQColor\\s*(?:\\w+\\s*)?[({](?=\\s*(?:[-+.\\d'\"]|u8?\"|u\"|L\"|Q(?:String|Latin1"
        "String|ByteArray|AnyStringView|StringView)\\w*\\b|Qt::|QRgb|[^(){};,]*,))"
        "|\\bqRgba?(?:64)?\\s*\\("
        "|\\.set(?:Rgb|Rgba|Rgba64|RgbF|Hsv|HsvF|Hsl|HslF|Cmyk|CmykF|NamedColor|Red|Green"
        "|Blue|RedF|GreenF|BlueF)\\s*\\("
        "|\\.setAlphaF?\\s*\\((?=\\s*[-+.\\d])"
        "|\\.(?:lighter|darker)\\s*\\("));
    static const QRegularExpression literal(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\""));
    // In text: a colour's word, the whole text a colour's name, a name after a colon
    // (a style rule's value), a hex colour (not a character's number) or a function.
    static const QRegularExpression inText = [] {
        QStringList names;
        for (const QString &name : QColor::colorNames())
            names << QRegularExpression::escape(name);
        return QRegularExpression(
            QStringLiteral("(?|\\b(white|black|transparent)\\b|^\"\\s*(%1)\\s*\"$"
                           "|:[^;\"]*?\\b(%1)\\b"
                           "|(?<!&)(#(?:[0-9A-Fa-f]{3,4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8,9}"
                           "|[0-9A-Fa-f]{12}))\\b"
                           "|\\b((?:rgba?|hsla?|hsva?)\\s*\\())")
                .arg(names.join(u'|')),
            QRegularExpression::CaseInsensitiveOption);
    }();
    QList<Finding> found;
    const QStringList lines = withoutComments(code).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        for (const QRegularExpressionMatch &m : inCode.globalMatch(line))
            found.append({ i + 1, upToClose(line, m.capturedStart(), m.capturedEnd()) });
        for (const QRegularExpressionMatch &text : literal.globalMatch(line)) {
            for (const QRegularExpressionMatch &m : inText.globalMatch(text.captured()))
                found.append({ i + 1, u'"' + m.captured(1) + u'"' });
        }
    }
    return found;
}

QStringList styleFaults(const QString &guiRoot)
{
    const Read gui = read(guiRoot, kLeastGuiSources);
    QMap<std::pair<QString, QString>, int> allowed;
    for (const Allowed &row : kAllowedColours)
        allowed.insert({ QString::fromUtf8(row.file), QString::fromUtf8(row.call) }, row.count);
    QStringList faults;
    QMap<std::pair<QString, QString>, int> seen;
    for (const Source &source : gui.sources) {
        if (source.file.startsWith(QLatin1String("ui/style/")))
            continue;
        for (const Finding &f : styleAndColoursIn(source.code)) {
            const std::pair<QString, QString> key { source.file, f.what };
            if (++seen[key] > allowed.value(key))
                faults << QStringLiteral("%1:%2 %3: %4")
                              .arg(source.file)
                              .arg(f.line)
                              .arg(f.what, lineText(source.code, f.line));
        }
    }
    for (auto it = allowed.cbegin(); it != allowed.cend(); ++it) {
        if (seen.value(it.key()) < it.value())
            faults << QStringLiteral("%1: %2 allowed %3 times, found %4")
                          .arg(it.key().first, it.key().second)
                          .arg(it.value())
                          .arg(seen.value(it.key()));
    }
    return withReadFault(gui.fault, faults);
}

QList<Look> looksAsked(const QString &guiRoot, QString *fault)
{
    static const QRegularExpression asked(QStringLiteral("setLook\\([^;]*"));
    static const QRegularExpression name(QStringLiteral("\"(\\w+)\""));
    const Read gui = read(guiRoot, kLeastGuiSources);
    QList<Look> looks;
    for (const Source &source : gui.sources) {
        if (source.file.startsWith(QLatin1String("ui/style/")))
            continue; // the style folder defines setLook: its screens are elsewhere
        const QString code = withoutComments(source.code);
        for (const QRegularExpressionMatch &call : asked.globalMatch(code)) {
            const QString place = QStringLiteral("%1:%2")
                                      .arg(source.file)
                                      .arg(code.left(call.capturedStart()).count(u'\n') + 1);
            for (const QRegularExpressionMatch &look : name.globalMatch(call.captured()))
                looks.append({ look.captured(1), place });
        }
    }
    *fault = gui.fault;
    if (fault->isEmpty() && looks.isEmpty())
        *fault = QStringLiteral("no look asked for under ") + guiRoot;
    return looks;
}

QList<Calls> seamLookups(const QString &guiRoot, QString *fault)
{
    static const QRegularExpression lookup(QStringLiteral("\\b(\\w+)::(current)\\s*\\(\\s*\\)"));
    Read gui = read(guiRoot, kLeastGuiSources);
    gui.sources.removeIf([](const Source &source) {
        return source.file.startsWith(QLatin1String("app/"))
            || source.file.startsWith(QLatin1String("ui/"));
    });
    *fault = gui.fault;
    return callsIn(gui.sources, lookup, [](const QRegularExpressionMatch &) { return true; });
}

QStringList seamFaults(const QString &guiRoot)
{
    QString fault;
    const QList<Calls> found = seamLookups(guiRoot, &fault);
    return withReadFault(fault, tableFaults(found, kSeamLookups, QStringLiteral("lookups")));
}

QList<Calls> singletonCalls(const QString &guiRoot, QString *fault)
{
    static const QRegularExpression call(QStringLiteral("\\b(\\w+)::(\\w+)\\s*\\((?:\\s*\\))?"));
    static const QRegularExpression accessor(
        QStringLiteral("^(?:sharedInstance|shareInstance|sharedTracker|shared|current)$"));
    Read gui = read(guiRoot, kLeastGuiSources);
    gui.sources.removeIf([](const Source &source) {
        return !kSingletonFolders.contains(source.file.section(u'/', 0, 0));
    });
    *fault = gui.fault;
    if (fault->isEmpty() && gui.sources.isEmpty())
        *fault = QStringLiteral("none of the screens' folders under ") + guiRoot;
    // An accessor takes nothing; a helper is named without its arguments.
    return callsIn(gui.sources, call, [](const QRegularExpressionMatch &m) {
        if (accessor.match(m.captured(2)).hasMatch())
            return m.captured().endsWith(u')');
        return kSingletonHelpers.contains(m.captured(1));
    });
}

QStringList singletonFaults(const QString &guiRoot)
{
    QString fault;
    const QList<Calls> found = singletonCalls(guiRoot, &fault);
    return withReadFault(fault, tableFaults(found, kSingletonCalls, QStringLiteral("calls")));
}

} // namespace SourceScan
