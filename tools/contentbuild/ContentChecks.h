#pragma once
// Completeness of the content, checked on what the builder has read: every template, text and
// sprite a table row or a template names must be in the same version of the content. Each
// finding is "<file>: <where>: <what>", naming the missing id and who named it.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Template.h"
#include "tools/contentbuild/ContentRelease.h"

namespace qx::contentbuild {

// Templates the content holds without any bundle carrying them, each with the reason it needs
// none ("160002005.json" -> why). The client loads a template only through a bundle, so any other
// template without one could never show.
const std::map<std::string, std::string>& TemplatesNeedingNoBundle();

struct CheckOptions {
    // Sprite names against the atlases of the content (off while content has no atlases).
    bool sprites = false;
    // Templates allowed to have no bundle; a listed one that a bundle carries is a finding too.
    std::map<std::string, std::string> unbundled = TemplatesNeedingNoBundle();
};

// One version as the checks see it: the templates as parsed trees, the rest as the builder read
// it.
struct CheckedVersion {
    std::string version;
    std::map<std::string, nlohmann::ordered_json> tables;             // name -> table file
    std::map<std::string, std::map<std::string, std::string>> texts;  // language -> key -> text
    std::map<std::string, std::shared_ptr<const engine::Template>> templates;  // "101.json" -> tree
    std::map<std::string, nlohmann::ordered_json> bundles;  // source name -> description
};

// The findings of one version, in a stable order.
std::vector<std::string> CheckVersion(const CheckedVersion& version, const CheckOptions& options);

using TemplateReader = std::function<std::shared_ptr<const engine::Template>(
    const std::string& text, const std::string& name)>;

// Every version of the content; a finding repeated by a later version is reported once, for the
// first version that has it. The reader turns a template's source into its tree (the engine's
// reader unless given).
std::vector<std::string> CheckContent(const std::vector<ContentVersion>& versions,
                                      const CheckOptions& options,
                                      const TemplateReader& reader = {});

}  // namespace qx::contentbuild
