#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;

// The stored keywords under the search field while it is edited: the five
// newest for an empty text, else those that start with the text. A tap on a
// keyword or on the empty area is announced to the bars.
class SuggestSearchView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTop = 62;
    static constexpr int kKeep = 5;
    static constexpr int kRowHeight = 40;

    explicit SuggestSearchView(QWidget *parent = nullptr);

    // A new list over the host, 62 points below its top, loaded with the newest keywords.
    static SuggestSearchView *showOnView(QWidget *host);
    void loadSuggestWithKey(const QString &text);
    QStringList keywords() const { return m_keywords; }
    QListWidget *collectionView() const { return m_list; }
    // Places the list's rows under a box of the bar (the tablet's search box).
    void setListGeometry(int x, int width);

    // The keywords the store offers for a text.
    static QStringList suggestionsFor(const QString &text);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QListWidget *m_list = nullptr;
    QStringList m_keywords;
    int m_listX = 0;
    int m_listWidth = -1;
};

// Plugs the suggestion list and the typing rules into every bar's search field:
// the text is capitalised as typed and the list follows it.
class JXSearchField : public QObject
{
    Q_OBJECT
public:
    static void install();
    // "aNGEL" reads "Angel".
    static QString capitalize(const QString &text);
    // The list shown for the field in use, if any.
    static SuggestSearchView *currentSuggestView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    // The widget if it is a bar's search field, else null.
    static QLineEdit *searchFieldOf(QWidget *widget);
    void followFocus(QWidget *old, QWidget *now);
    void attach(QLineEdit *field);
    void showSuggestions(QLineEdit *field);
    void hideSuggestions();
    static bool chooseByKey(QLineEdit *field, int key);
};
