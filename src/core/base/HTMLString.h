#pragma once

#include <QString>

// HTML texts of the service (film descriptions, comments) made readable.
class HTMLString
{
public:
    // Named HTML 4 entities (and &apos;) and numeric ones (&#NN; &#xHH;) decoded;
    // unknown names and code points that are not characters are left as written.
    static QString stringByDecodingHTMLEntities(const QString &html);
    // Tags and comments dropped, a closing tag other than an inline one (a, b, i, q,
    // span, em, strong, cite, abbr, acronym, label) read as one blank, runs of blanks
    // other than line feeds made one blank, then entities decoded. Line feeds stay.
    static QString stringByConvertingHTMLToPlainTextWithOutBr(const QString &html);
};
