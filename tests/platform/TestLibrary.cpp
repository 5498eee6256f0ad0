// A shared library with the entry points of a key-hook library, loaded by the tests.
extern "C" {

static int status = 0;

__attribute__((visibility("default"))) int installhook(unsigned long long window)
{
    return static_cast<int>(window % 1000);
}

__attribute__((visibility("default"))) void SetHookStatus(int value)
{
    status = value;
}

__attribute__((visibility("default"))) int HookStatus()
{
    return status;
}
}
