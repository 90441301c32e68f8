#include "editor/QuelvistoEditor.h"
#include "engine/QuelvistoProcessor.h"
#include "theme/Theme.h"

// The factory hook JUCE's plug-in wrapper calls for every new instance; the wrapper owns it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuelvistoProcessor();
}

// The processor's one tie to the interface lives here, beside the entry point, so that engine/
// builds without the editor, the widgets and the theme. Message thread (the host asks for it).
juce::AudioProcessorEditor* QuelvistoProcessor::createEditor()
{
    // Read each time an editor opens: another instance may have changed the shared setting.
    Theme::setThemeMode (Theme::loadThemeMode ("quelvisto"));
    return new QuelvistoEditor (*this);
}
