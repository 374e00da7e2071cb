// Interfaces of the two outside SDKs and the native debug plug-in.
#pragma once

namespace fp {

/// The publisher's ads-and-analytics SDK.
class AdsSdk {
public:
    virtual ~AdsSdk() = default;
};

/// The game-analytics SDK.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
};

/// The native debug plug-in; absent on platforms without one.
class NativeDebugPlugin {
public:
    virtual ~NativeDebugPlugin() = default;
};

class NullAdsSdk : public AdsSdk {};
class NullAnalyticsSdk : public AnalyticsSdk {};

}  // namespace fp
