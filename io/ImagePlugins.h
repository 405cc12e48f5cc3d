#pragma once

namespace kvindo {

// Makes Qt load its image format plug-ins on the calling thread. Qt creates
// the plug-in objects on the first thread that reads an image and ties them
// to it; when that is a worker thread that has ended by the time the
// program exits, unloading the plug-ins reads freed memory and may corrupt
// the heap. Batch runs call this on the main thread before their workers
// start, so the plug-ins belong to a thread that lives to the end.
void loadImagePluginsOnThisThread();

} // namespace kvindo
