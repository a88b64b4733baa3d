// CExtSelfDeleting<T>: a window class that deletes its object with its
// window, for the wrappers SubclassChildControls puts on plain controls.
#pragma once

template <class T> class CExtSelfDeleting : public T
{
protected:
    void PostNcDestroy() override
    {
        T::PostNcDestroy();
        delete this;
    }
};
