#pragma once

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Camera.h"

namespace engine {

// A render image without pixels: only its size and an id that blits refer to.
struct RenderTexture {
    int id = 0;
    int width = 0;
    int height = 0;

    // Temporary images live until released; the id is never reused within a run.
    static RenderTexture* GetTemporary(int width, int height);
    static void ReleaseTemporary(RenderTexture* texture);
    static int temporaryCount();
};

// What one blit did. Target id 0 is the camera's output.
struct BlitRecord {
    int source = 0;
    int target = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    // Empty for a plain copy.
    std::string shader;
};

class Graphics {
  public:
    // Copies source into target (nullptr: the output) through material, or unchanged without.
    static void Blit(const RenderTexture& source, RenderTexture* target,
                     const Material* material = nullptr);
    static const std::vector<BlitRecord>& blits();
    static void ClearBlits();
};

// Vector properties ride on the material's colour slots, as the shaders read them alike.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend constexpr bool operator==(Vector4 a, Vector4 b) = default;
};
void SetVector(Material& material, std::string_view property, Vector4 value);
Vector4 GetVector(const Material& material, std::string_view property);

// A component on a camera's object that post-processes the camera's image. `destination`
// nullptr is the output.
class IImageEffect {
  public:
    virtual ~IImageEffect() = default;
    virtual void OnRenderImage(const RenderTexture& source, RenderTexture* destination) = 0;
};

class ImageEffects {
  public:
    // Renders the camera into a screen-sized image and runs the enabled effects on its object
    // in component order, each into the next one's source, the last into the output; without
    // effects the image is copied to the output.
    static void Render(Camera& camera);
    // Every enabled camera, in depth order, after dropping the previous frame's blit records;
    // the loop runs this at the end of each frame once Install was called (again is harmless).
    static void RenderAll();
    static void Install();
    static void Uninstall();
};

}  // namespace engine
