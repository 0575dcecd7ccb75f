// invokeNative over the script hook's init/push/call protocol.
#include "host/invoke.h"

#include "host/script_hook.h"

NativeResult invokeNative(std::uint64_t hash, std::initializer_list<std::uint64_t> slots)
{
    nativeInit(hash);
    for (const std::uint64_t slot : slots)
        nativePush64(slot);
    return nativeCall();
}
