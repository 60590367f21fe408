#pragma once
// Cairo's and the font library's caches live until the process ends: the first call arranges
// to give them back then, so the leak checker sees only what the program itself keeps.
namespace render {

void ReleaseCairoCachesAtExit();

}  // namespace render
