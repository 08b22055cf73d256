// The show's seven 3D worlds. Each Make* writes one scene file; Entries()
// lists them with their textures as archive entries ("data/amis.zcb",
// "data/flare.tga", ...). Everything is procedural and deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Entry.h"

namespace content::worlds {

bool MakeAmis(std::vector<uint8_t>& bytes, std::string& error);      // stones at dawn
bool MakeMoelli(std::vector<uint8_t>& bytes, std::string& error);    // a pale rippling sea of glass
bool MakeCity(std::vector<uint8_t>& bytes, std::string& error);      // the city at night
bool MakeBunker(std::vector<uint8_t>& bytes, std::string& error);
bool MakeCorridor(std::vector<uint8_t>& bytes, std::string& error);
bool MakeHand(std::vector<uint8_t>& bytes, std::string& error);      // a skinned hand of 22 bones
bool MakePhysics(std::vector<uint8_t>& bytes, std::string& error);   // falling, bouncing, orbiting

// The scene files and every texture they name.
const std::vector<content::Entry>& Entries();

} // namespace content::worlds
