#pragma once

#include <QString>

// Service text placed inside the app's own text. A name holding a right-to-left
// override (U+202E) or right-to-left letters would otherwise turn the separators,
// the other name and the year written after it; isolated, its direction ends
// with it.
namespace ServiceText {

inline constexpr char16_t kFirstStrongIsolate = u'\u2068';
inline constexpr char16_t kPopDirectionalIsolate = u'\u2069';

// Whether the text can change how the text around it reads: it holds a
// right-to-left letter or digit, or a direction mark, embedding, override or isolate.
bool carriesDirection(const QString &text);

// The text between U+2068 and U+2069 when it carries a direction (each of its
// paragraphs on its own, isolates it leaves open closed, a stray U+2069 left out);
// any other text as it is, so plain names stay unchanged.
QString isolated(const QString &text);

// The text cut to its first length characters, with the isolates open at the
// cut closed, so what the app writes after it keeps its own direction.
QString leftClosed(const QString &text, qsizetype length);

} // namespace ServiceText
