in vec4 vColor;
out vec4 frag;
void main() { frag = vColor; }
