#pragma once
#include <string>

class YFQmBattleField;

// The developer's save of the 36 unit records of a battle as a "QMPARAM" set: a file chooser
// below the game folder (starting in "param"), the question before an existing file is
// replaced, and the outcome in a box (caption "DATASAVE"). The file is written through a
// temporary file, so a failed save leaves the old file whole. The answer and the boxes come
// between frames.
void SaveParamFileFromTool(YFQmBattleField* field);
// The part after the chooser: the save to that game path with its question and boxes.
void SaveParamFileTo(YFQmBattleField* field, const std::string& gamePath);
