// The mission file, maps/<mission>.map: a sequence of chunks, each a 53-byte
// header (id, name, body length, tag) and its body. MapFile::Load reads the
// five chunks it knows into the running mission (CurrentGame), each found by
// seeking from the start of the file, so chunks may stand in any order and
// the first of two with one id is used. Every body is read whole into memory
// within its length and handed to its reader, which reads only within it.
// LoadEntities makes the entities of the Objects chunk through the mission
// library, files them, lists the soldiers in their squads and makes sure
// every squad has its controller. The game only reads mission files; the
// writers are in tools/. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "world/Entity.h"

struct HostFile;

inline constexpr size_t kChunkHeaderBytes = 53;
inline constexpr size_t kChunkNameSize = 28;
inline constexpr size_t kChunkTagSize = 17;
inline constexpr const char* kChunkTag = "=-=-=-=-=-=-=";
inline constexpr int32_t kUnlistedUnitClass = 10;  // soldiers of this class stay out of the squad lists
inline constexpr const char* kSquadControllerProgram = "GroupSign";

struct ChunkId {
  enum : int32_t { Mesh = 0, Objects = 1, Tiles = 2, Camera = 3, MoveTree = 4 };
};

#pragma pack(push, 1)
struct ChunkHeader {
  int32_t id;
  char name[kChunkNameSize];  // not read
  int32_t length;             // body bytes after the header
  char tag[kChunkTagSize];    // not read
};
#pragma pack(pop)
static_assert(sizeof(ChunkHeader) == kChunkHeaderBytes);
static_assert(offsetof(ChunkHeader, length) == 32 && offsetof(ChunkHeader, tag) == 36);

namespace MapFile {

// Positions the file at the body of the first chunk with the id (its length
// in length). False when no whole header with the id comes before the end,
// or a header on the way gives a length below 0 or past the file's end.
bool SeekChunk(int32_t id, std::FILE* file, int32_t* length = nullptr);
// Reads the mission file at the path (a game-folder name) into CurrentGame.
// False when the mission cannot be played: the file is missing or its Mesh
// chunk is refused (logged).
bool Load(const char* path);

}  // namespace MapFile

// Reads an Objects chunk body from the stream: empties the world, sets
// GameTime, makes and enters the saved entities, then the missing squad
// controllers, and calls Born on every controller.
void LoadEntities(HostFile& file);
// The UnitClass fix-up of a program name; -1 when the name has none.
int32_t UnitClassFixUp(const char* programName);
// The entity enters its squad's list when it is loaded: a soldier on his own
// feet or horse (not carried, not a team horse).
bool ListedInSquad(const Entity& record);
