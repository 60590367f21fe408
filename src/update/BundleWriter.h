#pragma once
// The bundle file writer lives with the container codec in the engine stand-in; this name keeps
// it reachable from the update half.
#include "bundles/BundleWriter.h"

namespace qx {
using BundleWriter = bundles::BundleWriter;
using ManifestBundle = bundles::ManifestBundle;
}  // namespace qx
