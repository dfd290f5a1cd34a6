// The numbers of the file channels: 1 source (OLD), 2 merge (NEW), 3
// output, 4 warnings, 5 include, 6 the third input of the three-way merge
// (THEIRS).
#pragma once

inline constexpr int kSourceChannel = 1;
inline constexpr int kMergeChannel = 2;
inline constexpr int kOutputChannel = 3;
inline constexpr int kWarningsChannel = 4;
inline constexpr int kIncludeChannel = 5;
inline constexpr int kTheirsChannel = 6;
inline constexpr int kChannelCount = 6;
