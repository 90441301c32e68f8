/*
 * Opens a VST3 bundle the way a scanner does. The constructor finds the bundle's shared library,
 * loads it, calls its ModuleEntry and keeps the factory from GetPluginFactory, stopping at the
 * first failure with a message in error. The query methods read that factory, and the destructor
 * undoes the steps in reverse order.
 */
#include "Vst3Module.h"

#include <dlfcn.h>

namespace
{
using ModuleEntryFunction = bool (*) (void*);
using ModuleExitFunction = bool (*)();
using GetFactoryFunction = Steinberg::IPluginFactory* (*) ();

// On this platform a TUID holds the four words big-endian, so its bytes read in order give the
// identifier as hosts print it.
juce::String hexOf (const Steinberg::TUID id)
{
    juce::String text;

    // Each of the 16 bytes becomes two hex digits, zero-padded so that 0x0A gives "0A" rather than
    // "A", so the text is always 32 characters long.
    for (int i = 0; i < 16; ++i)
        text << juce::String::toHexString ((int) (unsigned char) id[i]).paddedLeft ('0', 2);

    return text.toUpperCase();
}
} // namespace

juce::File Vst3Module::findLibrary (const juce::File& bundle)
{
    // Searches recursively under Contents for any .so file and takes the first result; a bundle
    // with none yields an invalid File, which the constructor's existsAsFile check turns into an
    // error.
    const auto libraries = bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
    return libraries.isEmpty() ? juce::File() : libraries.getFirst();
}

Vst3Module::Vst3Module (const juce::File& bundle)
{
    const auto file = findLibrary (bundle);

    if (! file.existsAsFile())
    {
        error = "no shared library in " + bundle.getFullPathName();
        return;
    }

    // RTLD_NOW resolves every symbol while loading, so a library with unresolved references fails
    // here with dlerror's text instead of later during a call.
    library = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        error = dlerror();
        return;
    }

    auto moduleEntry = reinterpret_cast<ModuleEntryFunction> (dlsym (library, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactoryFunction> (dlsym (library, "GetPluginFactory"));

    if (moduleEntry == nullptr || getFactory == nullptr)
    {
        error = "ModuleEntry or GetPluginFactory is not exported";
        return;
    }

    // entered records a successful entry so that the destructor calls ModuleExit only after
    // ModuleEntry returned true; the factory is requested only in that case.
    entered = moduleEntry (library);
    factory = entered ? getFactory() : nullptr;

    if (factory == nullptr)
        error = "the module gave no factory";
}

Vst3Module::~Vst3Module()
{
    // The factory's code lives in the library, so the factory is released before ModuleExit runs
    // and before dlclose unmaps the library.
    if (factory != nullptr)
        factory->release();

    if (entered)
        if (auto moduleExit = reinterpret_cast<ModuleExitFunction> (dlsym (library, "ModuleExit")))
            moduleExit();

    if (library != nullptr)
        dlclose (library);
}

Steinberg::PFactoryInfo Vst3Module::getFactoryInfo() const
{
    Steinberg::PFactoryInfo info{};

    if (factory != nullptr)
        factory->getFactoryInfo (&info);

    return info;
}

std::vector<Vst3Module::ClassRecord> Vst3Module::getClasses() const
{
    std::vector<ClassRecord> records;

    if (factory == nullptr)
        return records;

    Steinberg::IPluginFactory2* factory2 = nullptr;
    // factory2 stays null when the factory does not offer IPluginFactory2; the records then carry
    // only the PClassInfo fields.
    factory->queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2));

    for (Steinberg::int32 index = 0; index < factory->countClasses(); ++index)
    {
        Steinberg::PClassInfo info{};

        // Classes whose info can't be read are skipped, so a record's position need not equal its
        // factory index.
        if (factory->getClassInfo (index, &info) != Steinberg::kResultOk)
            continue;

        ClassRecord record;
        record.classId = hexOf (info.cid);
        record.category = info.category;
        record.name = info.name;
        record.cardinality = info.cardinality;

        Steinberg::PClassInfo2 info2{};

        if (factory2 != nullptr && factory2->getClassInfo2 (index, &info2) == Steinberg::kResultOk)
        {
            record.vendor = info2.vendor;
            record.version = info2.version;
            record.sdkVersion = info2.sdkVersion;
            record.subCategories = info2.subCategories;
            record.classFlags = info2.classFlags;
        }

        records.push_back (record);
    }

    // queryInterface handed back a counted reference, which this releases.
    if (factory2 != nullptr)
        factory2->release();

    return records;
}
