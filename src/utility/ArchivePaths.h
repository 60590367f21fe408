#pragma once
// Path rules shared by the archive and zip extractors: every written file stays inside its
// target folder, whatever the entry name says.
#include <string>
#include <vector>

namespace qx::utility::paths {

// The file path of `entryName` under `folder`. One leading "/" of the name is dropped (writers
// put it there); an empty folder, an absolute name, a ".." step, a link on the way that leads out
// of the folder (or nowhere) and a link at the target itself are refused with a FormatException
// naming the entry.
std::string SafeJoin(const std::string& folder, const std::string& entryName);

// Whether a relative entry name could only ever name something below its folder.
bool IsContainedName(const std::string& entryName);

// Creates the folder that will hold `filePath`.
void EnsureParentDirectory(const std::string& filePath);

// Deepest common folder of two folders, by the rule the folder archive writer uses.
std::string FindFolderParent(const std::string& folder1, const std::string& folder2);

// The listed files that exist (empty names dropped) as full paths, in the writers' order: the
// culture-aware text order (the root locale's collation, ties in ordinal order). `parent` gets
// their common parent folder: the first file's folder, merged with each further one.
std::vector<std::string> GatherFiles(const std::vector<std::string>& files, std::string& parent);

}  // namespace qx::utility::paths
