#pragma once

// How a new object's instance id reaches the id map.
enum ObjectCreationMode
{
    kCreateObjectDefault = 0, // registered under the object-creation lock
    kCreateObjectFromNonMainThread = 1, // made on the loading thread; the loader registers it later
    kCreateObjectDefaultNoLock = 2 // registered without the lock: the caller holds it
};

// Why an object is being awakened. Bits may combine; 0 is a plain awake.
enum AwakeFromLoadMode
{
    kDefaultAwakeFromLoad = 0,
    kDidLoadFromDisk = 1,
    kDidLoadThreaded = 2,
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8
};
