#pragma once
#include <cstdint>

class YFBinaryArchive;
class YFQmBattleField;

// The "QMMAP" battle map file: the terrain and escape value of every grid cell, then the start
// and current cells of the unit slots. Written as 32 x 32 cells and 36 slots; read with any
// counts (a negative one reads nothing), dropping positions outside the grid and slots beyond 35.
class YFQmBattleMapFile {
public:
    static constexpr const char* kTag = "QMMAP";

    // Writes or reads the map of the field by the archive's direction; 1. Without a battle field
    // or a map grid it throws YFFileException before moving anything. A wrong tag or a short
    // file throws the archive's YFFileException; what was read before it stays applied (the grid
    // keeps its 32 x 32 cells, each one set from the file or as it was).
    static int32_t SerializeMap(YFBinaryArchive& archive, YFQmBattleField* field);
};
