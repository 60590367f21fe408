#pragma once
// A scene component that caps the particle count of the particle system on its object. The
// synchronisation screen applies every one in the login component it loads; the login
// backgrounds' markers implement it.
namespace qx {

class IParticleCap {
  public:
    virtual ~IParticleCap() = default;
    virtual void Apply() = 0;
};

}  // namespace qx
