// Job L: applies a line-number merge file to a source file.
#pragma once

void runLineNumberMerge();
