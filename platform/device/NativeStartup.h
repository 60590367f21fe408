#pragma once

#include <string>
#include <string_view>

namespace device {

// The shared libraries of the application package, found by name the way the platform's loader
// finds them. The package holds one: "bootstrap", the native start-up library, with the C
// functions "use_data_dir" and "get_arch_abi" (NativeStartup below). Main thread only.
class NativeLibrary {
  public:
    // nullptr when the package has no such library.
    static const NativeLibrary* Load(std::string_view name);
    // The address of a C function of the library; nullptr when it has none by that name.
    void* Symbol(std::string_view name) const;

    // ---- tests: take a library out of the package (true puts it back).
    static void SetPresent(std::string_view name, bool present);

    explicit NativeLibrary(std::string name) : name_(std::move(name)) {}

  private:
    std::string name_;
};

// The native start-up library. It points the next start of the client at a downloaded script
// folder: the folder is recorded in <user data folder>/bootstrap/data_dir and read once, at the
// first ScriptFolder() of the next process. The folder is only ever read as data; nothing in it
// is run.
class NativeStartup {
  public:
    // The C functions as the package exports them. Strings in are NUL-terminated UTF-8 that live
    // only during the call; a string out comes from malloc (the caller frees it) or is null.
    //   use_data_dir(dataPath, apkPath): records dataPath for the next start and answers the
    //     folder recorded; an empty dataPath drops the record (the next start uses the built-in
    //     scripts). Null, with the record left as it was, for a folder that is not an existing
    //     directory inside the user data folder. apkPath is accepted and not used.
    //   get_arch_abi(): the processor architecture in the phone's ABI names ("arm64-v8a",
    //     "armeabi-v7a", "x86_64", "x86"; another machine's own name).
    using UseDataDirFn = char* (*)(const char* dataPath, const char* apkPath);
    using GetArchAbiFn = char* (*)();

    // The script folder of this start: what the record held when this process first asked,
    // "" when there was none or its folder is gone.
    static std::string ScriptFolder();
    // What the next start will use (the record as it is now).
    static std::string RecordedFolder();
    static std::string RecordPath();
};

}  // namespace device
