# Precompiled headers: the standard and Qt headers that most files include. They were
# most of a file's compile time (a screen's file is some 3,000 lines of its own over
# 150,000 of headers), so each library parses them once, and the tests share one parse
# for the core ones and one for those with widgets.
# A header here is still included by every file that uses it: the set only speeds
# the build up.
set(VOD_PCH_BASE
  <algorithm> <functional> <memory> <optional> <utility>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMutex> <QObject>
  <QPointer> <QSet> <QString> <QStringList> <QThread> <QTimer> <QUrl> <QVariant>
  <QVariantMap>)
set(VOD_PCH_NETWORK <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>)
set(VOD_PCH_CORE ${VOD_PCH_BASE} ${VOD_PCH_NETWORK} <QSqlDatabase> <QSqlQuery>)
set(VOD_PCH_WIDGETS
  <QAbstractButton> <QApplication> <QColor> <QEvent> <QHBoxLayout> <QIcon> <QImage>
  <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPainterPath> <QPixmap>
  <QPropertyAnimation> <QPushButton> <QScrollArea> <QScrollBar> <QStyleOptionViewItem>
  <QVBoxLayout> <QVariantAnimation> <QWidget> <QtMath>)
set(VOD_PCH_UI ${VOD_PCH_BASE} ${VOD_PCH_NETWORK} ${VOD_PCH_WIDGETS})
set(VOD_PCH_GUI ${VOD_PCH_CORE} ${VOD_PCH_WIDGETS})
set(VOD_PCH_TEST <QElapsedTimer> <QProcess> <QRegularExpression> <QScopeGuard> <QSignalSpy>
  <QTemporaryDir> <QTest> <QUrlQuery>)

# A target that other targets take their precompiled headers from (REUSE_FROM): an
# executable like them, linked with what they link and compiled with their OPTIONS,
# since GCC refuses a header made under other flags or definitions.
function(vod_add_pch_host target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK;HEADERS;OPTIONS")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  file(GENERATE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(${target} ${source})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  target_link_libraries(${target} PRIVATE ${arg_LINK})
  target_compile_options(${target} PRIVATE ${arg_OPTIONS})
  target_precompile_headers(${target} PRIVATE ${arg_HEADERS})
endfunction()
