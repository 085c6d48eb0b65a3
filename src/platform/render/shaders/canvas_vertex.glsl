// Each canvas item carries its own look in its corners, so a run of items of one kind is one draw.
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aOutline;
layout(location = 6) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
flat out vec2 vSize;
flat out vec4 vColor;
flat out vec4 vOutline;
flat out vec4 vShape;
void main() {
    vLocal = aLocal;
    vUv = aUv;
    vSize = aSize;
    vColor = aColor;
    vOutline = aOutline;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
