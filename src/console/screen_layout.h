// Fixed places on the 80 x 25 text screen, named once for every job.
#pragma once

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

inline constexpr int kJobTitleRow = 4;
inline constexpr int kJobTitleWidth = 72;
inline constexpr int kMetaDisplayRow = 13;
inline constexpr int kMetaLabelColumn = 5;
inline constexpr int kMainMenuRow = 21;
inline constexpr int kMainMenuColumn = 4;
inline constexpr int kJobMenuRow = 23;
inline constexpr int kReplacementPromptColumn = 13;
inline constexpr int kMessageRow = 24;
inline constexpr int kMessageColumn = 3;
// Columns 3 to 78: 3 + 76 - 1 = 78.
inline constexpr int kMessageWidth = 76;
// 7 * 16 + 0, the same attribute as the status colours below.
inline constexpr int kMessageAttribute = 112;  // black on light grey

// The same row as kMessageRow, so messages and counters write over each other.
inline constexpr int kStatusRow = 24;
inline constexpr int kSourceLabelColumn = 4;
inline constexpr int kChangesLabelColumn = 23;
inline constexpr int kNewLabelColumn = 42;
inline constexpr int kWarningsLabelColumn = 60;
// The count's leading blank or minus sign goes here, its digits from column 12. statusColumnIndex
// tells the four counters apart by these columns, so they must stay distinct.
inline constexpr int kSourceCountColumn = 11;
inline constexpr int kChangesCountColumn = 31;
inline constexpr int kNewCountColumn = 46;
inline constexpr int kWarningsCountColumn = 69;

inline constexpr int kNormalForeground = 7;
inline constexpr int kNormalBackground = 0;
inline constexpr int kStatusForeground = 0;
inline constexpr int kStatusBackground = 7;
